# Two allocations on the audio thread in JUCE 7.0.5's plug-in wrappers, mended at build time from
# copies of JUCE's files with one call changed each. The build stops if JUCE's code no longer
# contains the call, so a newer JUCE gets looked at again.

# Writes `file` from `original` with `old` replaced by `new`; rewrites only when the result changes.
function(velorin_write_fixed_copy original old new file)
    file(READ "${original}" source)
    string(FIND "${source}" "${old}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "JUCE's ${original} has changed: review cmake/FixedPluginWrappers.cmake")
    endif()
    string(REPLACE "${old}" "${new}" source "${source}")
    file(WRITE "${file}.new" "${source}")
    configure_file("${file}.new" "${file}" COPYONLY)
endfunction()

# LV2: the wrapper fits its audio buffer to each block with AudioBuffer::setSize, which reallocates
# whenever a block is longer than the one before (it keeps memory only for a size not above the
# current one). Hosts vary their block lengths (Ardour splits cycles at automation and loop
# points). The call becomes a view of the buffer sized at preparation.
function(velorin_use_fixed_lv2_client)
    set(fixed "${CMAKE_BINARY_DIR}/fixed_wrappers/juce_LV2_Client_fixed.cpp")
    velorin_write_fixed_copy("${JUCE_MODULES_DIR}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp"
        "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), true, false, true);"
        "AudioBuffer<float> blockView (audio.getArrayOfWritePointers(), audio.getNumChannels(), static_cast<int> (numSteps));\n        auto& audio = blockView; // the prepared buffer, this block's length: never reallocates"
        "${fixed}")
    set_property(TARGET juce_audio_plugin_client_LV2 PROPERTY INTERFACE_SOURCES "${fixed}")
endfunction()

# VST3: the wrapper copies each bus's channel mapping (which holds a std::vector) on every block
# before it reads the input channels. The copy becomes a reference. The header is shadowed for the
# VST3 wrapper only, through an include folder searched before JUCE's modules.
function(velorin_use_fixed_vst3_client vst3_target)
    set(folder "${CMAKE_BINARY_DIR}/fixed_wrappers/vst3")
    velorin_write_fixed_copy("${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h"
        "const auto mapping = map[busIndex];"
        "const auto& mapping = map[busIndex]; // a reference: copying it allocates"
        "${folder}/juce_audio_processors/format_types/juce_VST3Common.h")
    target_include_directories(${vst3_target} BEFORE PRIVATE "${folder}")
endfunction()
