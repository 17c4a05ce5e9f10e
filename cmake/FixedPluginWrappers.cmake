# JUCE 7.0.5's plug-in wrappers, mended at build time from copies of JUCE's files with a few
# passages changed: two allocations on the audio thread, a state trailer read past its end, an
# over-long LV2 or VST3 block written past its buffer, and the LV2 bundle's description as hosts
# read it.
# The build stops if JUCE's code no longer contains a passage, so a newer JUCE gets looked at
# again; the originals are configure dependencies, so an updated JUCE is copied again.

# Writes `file` from `original` with each passage replaced; the arguments after the first two name
# variables in pairs, the passage and its replacement (names, because C++ text holds semicolons,
# which CMake would split as a list). Rewrites the file only when the result changes.
function(velorin_write_fixed_copy original file)
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
    file(READ "${original}" source)
    set(replacements ${ARGN})
    list(LENGTH replacements count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET replacements ${i} old_name)
        list(GET replacements ${j} new_name)
        set(old "${${old_name}}")
        set(new "${${new_name}}")
        string(FIND "${source}" "${old}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "JUCE's ${original} has changed: review the cmake/Fixed*.cmake that copies it")
        endif()
        string(REPLACE "${old}" "${new}" source "${source}")
    endforeach()
    file(WRITE "${file}.new" "${source}")
    configure_file("${file}.new" "${file}" COPYONLY)
endfunction()

# Stops the build unless `file` contains `line`.
function(velorin_require_line file line)
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    file(READ "${file}" source)
    string(FIND "${source}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "JUCE's ${file} no longer reads '${line}': review the cmake/Fixed*.cmake that copies it")
    endif()
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/FixedLv2Client.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/FixedVst3Client.cmake")

# Standalone.
# - The window's Options menu gains "Tempo...", handed to the app (a Standalone has no host to
#   tell it the song's tempo, and Vary follows the tempo). The app is our own
#   (framework/editor/StandaloneApp.cpp): it saves its state soon after every change, not only on
#   a normal quit, and gives the plug-in the tempo through a play head.
function(velorin_use_fixed_standalone standalone_target)
    set(window "${JUCE_MODULES_DIR}/juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h")
    set(fixed "${CMAKE_BINARY_DIR}/fixed_wrappers/standalone/juce_StandaloneFilterWindow_fixed.h")
    set(window_1_old [==[        m.addItem (4, TRANS("Reset to default state"));]==])
    set(window_1_new [==[        m.addItem (4, TRANS("Reset to default state"));
        if (onTempoItem)
        {
            m.addSeparator();
            m.addItem (5, TRANS("Tempo..."));
        }]==])
    set(window_2_old [==[            case 4:  resetToDefaultState(); break;]==])
    set(window_2_new [==[            case 4:  resetToDefaultState(); break;
            case 5:  if (onTempoItem) onTempoItem(); break;]==])
    set(window_3_old [==[    virtual StandalonePluginHolder* getPluginHolder()    { return pluginHolder.get(); }]==])
    set(window_3_new [==[    virtual StandalonePluginHolder* getPluginHolder()    { return pluginHolder.get(); }

    // What the Options menu's "Tempo..." does; the item shows only when it is set.
    std::function<void()> onTempoItem;]==])
    set(window_4_old "#include \"../utility/")
    set(window_4_new "#include \"${JUCE_MODULES_DIR}/juce_audio_plugin_client/utility/")
    velorin_write_fixed_copy("${window}" "${fixed}" window_1_old window_1_new window_2_old window_2_new window_3_old window_3_new
        window_4_old window_4_new)
    target_include_directories(${standalone_target} BEFORE PRIVATE "${CMAKE_BINARY_DIR}/fixed_wrappers/standalone")
    target_compile_definitions(${standalone_target} PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
    target_sources(${standalone_target} PRIVATE "${CMAKE_SOURCE_DIR}/source/framework/editor/StandaloneApp.cpp")
endfunction()
