-- Loads the plug-in's factory programs in Ardour while the session runs, as a user picking them
-- from the host's preset list would, and counts loads that did not change what Ardour holds.
-- Run by ardour7-lua with the "None (Dummy)" backend; prints "loads <n> lost <m>".
AudioEngine:set_backend("None (Dummy)", "", "")
local session = create_session(os.getenv("VELORIN_SESSION_DIR"), "velorin", 48000)
assert(session, "no session")

local tracks = session:new_audio_track(2, 2, nil, 1, "reverb", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local processor = ARDOUR.LuaAPI.new_plugin(session, os.getenv("VELORIN_CLASS_ID"), ARDOUR.PluginType.VST3, "")
assert(not processor:isnil(), "plug-in not found")
assert(tracks:front():add_processor_by_index(processor, 0, nil, true), "plug-in not added")

local insert = processor:to_insert()
local plugin = insert:plugin(0)
local parameterCount = tonumber(os.getenv("VELORIN_PARAMETER_COUNT"))

local function heldValues()
  local values = {}
  for i = 0, parameterCount - 1 do
    values[#values + 1] = string.format("%.4f", ARDOUR.LuaAPI.get_plugin_insert_param(insert, i, true))
  end
  return table.concat(values, " ")
end

local loads = tonumber(os.getenv("VELORIN_LOADS"))
math.randomseed(tonumber(os.getenv("VELORIN_SEED")))

-- A load is lost when nothing changed, or when a program comes back with other values than the
-- first time it was loaded.
local firstValues, lost, previous, previousValues = {}, 0, 0, heldValues()
for round = 1, loads do
  local program
  repeat program = math.random(0, 8) until program ~= previous
  local preset = plugin:preset_by_uri("VST3-P:" .. plugin:unique_id() .. ":" .. string.format("%04d", program))
  assert(preset, "no program " .. program)
  plugin:load_preset(preset)
  ARDOUR.LuaAPI.usleep(100000)

  local values = heldValues()
  if values == previousValues or (firstValues[program] ~= nil and firstValues[program] ~= values) then
    lost = lost + 1
    print(string.format("lost: load %d, program %d after %d", round, program, previous))
  end
  firstValues[program] = firstValues[program] or values
  previous, previousValues = program, values
end

print(string.format("loads %d lost %d", loads, lost))
close_session()
