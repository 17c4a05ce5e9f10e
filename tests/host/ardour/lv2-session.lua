-- The LV2 in an Ardour session. With VELORIN_STEP=save: a preset loaded from Ardour's preset list
-- (a factory preset by its number, or any preset by its URI), two parameters set on their control
-- ports, the session saved. With VELORIN_STEP=open: the saved session opened. Each step prints every parameter's value as
-- Ardour holds it ("<step> <name> <value>"), then "<step> done". One step per run: closing a
-- session and opening another in one run of the headless tool sometimes never returns.
-- Run by ardour7-lua with the "None (Dummy)" backend.
AudioEngine:set_backend("None (Dummy)", "", "")
local folder, uri, step = os.getenv("VELORIN_SESSION_DIR"), os.getenv("VELORIN_LV2_URI"), os.getenv("VELORIN_STEP")

local function printValues()
  local insert = Session:route_by_name("reverb"):nth_plugin(0):to_insert()
  local plugin = insert:plugin(0)
  for which = 0, tonumber(os.getenv("VELORIN_PARAMETER_COUNT")) - 1 do
    local port = plugin:nth_parameter(which, true)
    local value = ARDOUR.LuaAPI.get_plugin_insert_param(insert, which, true)
    print(string.format("%s %s %.5f", step, plugin:parameter_label(port), value))
  end
end

if step == "save" then
  local session = create_session(folder, "velorin", 48000)
  assert(session, "no session")
  local tracks = session:new_audio_track(2, 2, nil, 1, "reverb", ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true)
  local processor = ARDOUR.LuaAPI.new_plugin(session, uri, ARDOUR.PluginType.LV2, "")
  assert(not processor:isnil(), "plug-in not found")
  assert(tracks:front():add_processor_by_index(processor, 0, nil, true), "plug-in not added")
  local plugin = processor:to_insert():plugin(0)
  local chosen = os.getenv("VELORIN_PRESET")
  local preset = plugin:preset_by_uri(chosen:find(":") and chosen or (uri .. ":preset" .. chosen))
  assert(preset, "no preset")
  assert(plugin:load_preset(preset), "preset not loaded")
  ARDOUR.LuaAPI.usleep(200000)
  assert(ARDOUR.LuaAPI.set_processor_param(processor, tonumber(os.getenv("VELORIN_MIX_INDEX")), 75))
  assert(ARDOUR.LuaAPI.set_processor_param(processor, tonumber(os.getenv("VELORIN_DECAY_INDEX")), 33))
  ARDOUR.LuaAPI.usleep(200000)
  printValues()
  session:save_state("", false, false, false, false, false)
else
  assert(load_session(folder, "velorin"), "session not opened")
  ARDOUR.LuaAPI.usleep(200000)
  printValues()
end
print(step .. " done")
close_session()
