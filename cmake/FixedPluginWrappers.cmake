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
            message(FATAL_ERROR "JUCE's ${original} has changed: review cmake/FixedPluginWrappers.cmake")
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
        message(FATAL_ERROR "JUCE's ${file} no longer reads '${line}': review cmake/FixedPluginWrappers.cmake")
    endif()
endfunction()

# LV2.
# - Audio: the wrapper fits its audio buffer to each block with AudioBuffer::setSize, which
#   reallocates whenever a block is longer than the one before. Hosts vary their block lengths
#   (Ardour splits cycles at automation and loop points). The call becomes a view of the buffer
#   sized at preparation, and a block longer than the host declared at instantiation is processed
#   in pieces of the prepared length instead of running past the buffer.
# - Description: choice scale points carry plain values inside the declared range (JUCE writes
#   normalised ones), the plug-in is declared a reverb, the maintainer's mailbox is a mailto: link
#   (JUCE writes the bare address, which Turtle reads as a relative link), and the programs are described in a file of
#   their own, labelled and commented as factory presets in a bank.
function(velorin_use_fixed_lv2_client)
    set(fixed "${CMAKE_BINARY_DIR}/fixed_wrappers/juce_LV2_Client_fixed.cpp")
    set(lv2_1_old [==[    void run (uint32_t numSteps)
    {]==])
    set(lv2_1_new [==[    // A block longer than the host declared at instantiation is processed in pieces of the
    // prepared length: the buffer is never reallocated and never overrun.
    void run (uint32_t numSteps)
    {
        controlPorts.applyHostChanges(); // once per host block, at its start

        const auto prepared = static_cast<uint32_t> (audio.getNumSamples());

        if (prepared == 0)
        {
            for (auto i = 0, end = processor->getTotalNumOutputChannels(); i < end; ++i)
                if (auto* ptr = ports.getBufferForAudioOutput (i))
                    std::fill (ptr, ptr + numSteps, 0.0f);
            return;
        }

        uint32_t done = 0;
        do
        {
            const auto piece = jmin (prepared, numSteps - done);
            runPiece (piece, done, done + piece == numSteps);
            done += piece;
        }
        while (done < numSteps);
    }

    template <typename Sample>
    static Sample* offsetPointer (Sample* pointer, uint32_t offset) noexcept
    {
        return pointer != nullptr ? pointer + offset : nullptr;
    }

    void runPiece (uint32_t numSteps, uint32_t pieceOffset, bool lastPiece)
    {]==])
    set(lv2_2_old "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), true, false, true);")
    set(lv2_2_new "AudioBuffer<float> blockView (audio.getArrayOfWritePointers(), audio.getNumChannels(), static_cast<int> (numSteps));\n        auto& audio = blockView; // the prepared buffer, this piece's length: never reallocates")
    set(lv2_3_old "ports.getBufferForAudioInput (i)")
    set(lv2_3_new "offsetPointer (ports.getBufferForAudioInput (i), pieceOffset)")
    set(lv2_4_old "ports.getBufferForAudioOutput (i);")
    set(lv2_4_new "offsetPointer (ports.getBufferForAudioOutput (i), pieceOffset);")
    set(lv2_5_old [==[                    const auto value = (float) i / (float) maxIndex;
                    const auto text = param.getText (value, 1024);]==])
    set(lv2_5_new [==[                    const auto normalised = (float) i / (float) maxIndex;
                    const auto* ranged = dynamic_cast<const RangedAudioParameter*> (&param);
                    const auto value = ranged != nullptr ? ranged->convertFrom0to1 (normalised) : normalised;
                    const auto text = param.getText (normalised, 1024);]==])
    set(lv2_6_old [==["\t\tfoaf:mbox <" JucePlugin_ManufacturerEmail "> ;\n"]==])
    set(lv2_6_new [==["\t\tfoaf:mbox <mailto:" JucePlugin_ManufacturerEmail "> ;\n"]==])
    set(lv2_7_old [==[(param.isBoolean() ? ", lv2:toggled " : "")]==])
    set(lv2_7_new [==[(param.isBoolean() ? ", lv2:toggled " : ", lv2:integer ")]==])
    set(lv2_8_old [==[             #else
              "lv2:Plugin"
             #endif]==])
    set(lv2_8_new [==[             #else
              "lv2:ReverbPlugin"
             #endif]==])
    set(lv2_9_old [==[        for (auto i = 0, end = proc.getNumPrograms(); i < end; ++i)
        {
            os << "<" << getPresetUri (i) << ">\n"
                  "\ta pset:Preset ;\n"
                  "\tlv2:appliesTo <" JucePlugin_LV2URI "> ;\n"
                  "\trdfs:label \"" << proc.getProgramName (i) << "\" ;\n"
                  "\tstate:state [ <" << JucePluginLV2UriProgram << "> \"" << i << "\"^^xsd:int ; ] .\n"
                  "\n";
        }

        return Result::ok();
    }]==])
    set(lv2_9_new [==[        for (auto i = 0, end = proc.getNumPrograms(); i < end; ++i)
        {
            os << "<" << getPresetUri (i) << ">\n"
                  "\ta pset:Preset ;\n"
                  "\tlv2:appliesTo <" JucePlugin_LV2URI "> ;\n"
                  "\trdfs:seeAlso <presets.ttl> .\n"
                  "\n";
        }

        return writePresetsTtl (proc, libraryPath);
    }

    // The factory programs, as hosts recognise factory presets: in the plug-in's own bundle, in a
    // file of their own, with a label, a comment and the factory bank.
    static Result writePresetsTtl (AudioProcessor& proc, const File& libraryPath)
    {
        auto os = openStream (libraryPath, "presets");

        if (const auto result = prepareStream (os); ! result)
            return result;

        const auto bankUri = JucePlugin_LV2URI + String (uriSeparator) + "factory";

        os << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
              "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
              "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
              "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
              "@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .\n"
              "\n"
              "<" << bankUri << ">\n"
              "\ta pset:Bank ;\n"
              "\trdfs:label \"Factory\" .\n"
              "\n";

        for (auto i = 0, end = proc.getNumPrograms(); i < end; ++i)
        {
            os << "<" << getPresetUri (i) << ">\n"
                  "\ta pset:Preset ;\n"
                  "\tlv2:appliesTo <" JucePlugin_LV2URI "> ;\n"
                  "\tpset:bank <" << bankUri << "> ;\n"
                  "\trdfs:label \"" << proc.getProgramName (i) << "\" ;\n"
                  "\trdfs:comment \"Factory preset\" ;\n";
            proc.setCurrentProgram (i);
            os << ambient::lv2PresetPortValuesTurtle (proc)
               << "\tstate:state [ <" << JucePluginLV2UriProgram << "> \"" << i << "\"^^xsd:int ; ] .\n"
                  "\n";
        }

        return Result::ok();
    }]==])
    set(lv2_10_old "        ports.prepareToWrite();")
    set(lv2_10_new "        if (! lastPiece)\n            return; // the host's output sequence is written once, after the last piece\n\n        ports.prepareToWrite();")
    # Refusals: hosts that give the maximum block length as an 8-byte integer (Audacity marks an
    # atom:Int 8 bytes long), as a long or not at all, and hosts without the bounded-block-length
    # feature, were refused: the wrapper splits longer blocks anyway, so any width is read and a
    # default taken when there is none; only the URID map stays required.
    set(lv2_11_old [==[            const auto boundedBlockLength = hasFeature (features, LV2_BUF_SIZE__boundedBlockLength);

            if (! boundedBlockLength)
            {
                // The host doesn't provide the 'bounded block length' feature
                jassertfalse;
                return nullptr;
            }

            const auto* options = findMatchingFeatureData<const LV2_Options_Option*> (features, LV2_OPTIONS__options);

            if (options == nullptr)
            {
                // The host doesn't provide the 'options' feature
                jassertfalse;
                return nullptr;
            }

            const lv2_shared::NumericAtomParser parser { *mapFeature };
            const auto blockLengthUrid = mapFeature->map (mapFeature->handle, LV2_BUF_SIZE__maxBlockLength);
            const auto blockSize = parser.parseNumericOption<int64_t> (findMatchingOption (options, blockLengthUrid));

            if (! blockSize.hasValue())
            {
                // The host doesn't specify a maximum block size
                jassertfalse;
                return nullptr;
            }

            return new LV2PluginInstance { sampleRate, *blockSize, pathToBundle, *mapFeature };]==])
    set(lv2_11_new [==[            const auto* options = findMatchingFeatureData<const LV2_Options_Option*> (features, LV2_OPTIONS__options);
            const auto blockSize = options != nullptr ? ambient::lv2MaxBlockLength (*mapFeature, options) : ambient::lv2DefaultBlockLength;
            return new LV2PluginInstance { sampleRate, blockSize, pathToBundle, *mapFeature };]==])
    set(lv2_12_old [==[              "\tlv2:optionalFeature\n"
              "\t\tlv2:hardRTCapable ;\n"
              "\tlv2:extensionData\n"
              "\t\tstate:interface ;\n"
              "\tlv2:requiredFeature\n"
              "\t\turid:map ,\n"
              "\t\topts:options ,\n"
              "\t\tbufs:boundedBlockLength ;\n";]==])
    set(lv2_12_new [==[              "\tlv2:optionalFeature\n"
              "\t\tlv2:hardRTCapable ,\n"
              "\t\topts:options ,\n"
              "\t\tbufs:boundedBlockLength ;\n"
              "\tlv2:extensionData\n"
              "\t\tstate:interface ;\n"
              "\tlv2:requiredFeature\n"
              "\t\turid:map ;\n";]==])
    # Version: JUCE writes the last two numbers of "1.0.0", minor 0 and micro 0, which LV2 reads
    # as an experimental plug-in (minor 0, or odd, is not a release). A release's minor number is
    # even and not zero: 2 x (100 x major + minor), the patch number as micro (1.0.0 is 200.0).
    set(lv2_13_old [==[        const auto minorVersion = getVersionOrZero (2);
        const auto microVersion = getVersionOrZero (1);]==])
    set(lv2_13_new [==[        const auto minorVersion = ambient::lv2ReleaseMinorVersion (getVersionOrZero (3), getVersionOrZero (2));
        const auto microVersion = getVersionOrZero (1);]==])
    set(lv2_14_old "#include <juce_audio_processors/format_types/juce_LV2Common.h>")
    set(lv2_14_new "#include <juce_audio_processors/format_types/juce_LV2Common.h>\n#include \"framework/processor/Lv2Options.h\"\n#include \"framework/editor/Lv2EditorPorts.h\"")
    # Host resizes: the UI fitted the editor into the host's window through the editor's fixed
    # aspect ratio, and a window off that ratio (jalv maximised, Qtractor at 1300 x 700) got an
    # editor sized to the height and cut off at the right. The editor now takes the window's size
    # within its limits and letterboxes its design inside it, as it does in a VST3 host; a size
    # beyond the limits is reported back to the host as the size taken.
    set(lv2_15_old [==[        if (editor != nullptr)
        {
            const auto localArea = editor->getLocalArea (this, getLocalBounds());
            editor->setBoundsConstrained ({ localArea.getWidth(), localArea.getHeight() });
        }]==])
    set(lv2_15_new [==[        if (editor != nullptr)
        {
            const auto localArea = editor->getLocalArea (this, getLocalBounds());
            auto width = localArea.getWidth(), height = localArea.getHeight();
            if (auto* limits = editor->getConstrainer())
            {
                width = jlimit (limits->getMinimumWidth(), limits->getMaximumWidth(), width);
                height = jlimit (limits->getMinimumHeight(), limits->getMaximumHeight(), height);
            }
            editor->setBounds (0, 0, width, height);

            if (width != localArea.getWidth() || height != localArea.getHeight())
                requestResize(); // once: the size it sets is then the editor's own
        }]==])
    # Control ports: the parameters existed only as parameter messages (patch:Set), which most
    # hosts (Audacity, MusE, lv2file, ecasound) do not speak, so they could neither see, set nor
    # automate them. Each parameter is now a control port after the wrapper's own ports, with its
    # unit and properties; the parameter definitions stay in the description and parameter
    # messages are still accepted, but the parameters are no longer announced as writable or
    # readable properties, so that no host shows each of them twice, and the plug-in no longer
    # sends a message per change (the editor writes the host's ports instead). How ports, the
    # state document and the editor agree: framework/processor/Lv2ControlPorts.h.
    set(lv2_16_old [==[        ports.connect ((int) port, data);
    }

    void activate() {}]==])
    set(lv2_16_new [==[        if (! controlPorts.connect (port, data))
            ports.connect ((int) port, data);
    }

    ambient::Lv2ControlPorts& getControlPorts() noexcept { return controlPorts; }

    void activate() {}]==])
    set(lv2_17_old [==[    lv2_shared::PatchSetHelper patchSetHelper { mapFeature, JucePlugin_LV2URI };
    PlayHead playHead;]==])
    set(lv2_17_new [==[    lv2_shared::PatchSetHelper patchSetHelper { mapFeature, JucePlugin_LV2URI };
    ambient::Lv2ControlPorts controlPorts { *processor, (uint32_t) ports.indices.getPortIndexFor (PortKind::enabledInput) + 1 };
    PlayHead playHead;]==])
    set(lv2_18_old [==[        if (legacyParameters.size() != 0)
        {
            for (const auto header : { "writable", "readable" })
            {
                os << "\tpatch:" << header;

                bool isFirst = true;

                for (const auto* param : legacyParameters)
                {
                    os << (isFirst ? "" : " ,") << "\n\t\tplug:" << ParameterStorage::getIri (*param);
                    isFirst = false;
                }

                os << " ;\n";
            }
        }
]==])
    set(lv2_18_new "")
    set(lv2_19_old [==[              "\t\tlv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI ;\n"
              "\t] ;\n"
              "\topts:supportedOption\n"]==])
    set(lv2_19_new [==[              "\t\tlv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI ;\n"
              "\t]" << ambient::lv2ControlPortsTurtle (proc, indices.getPortIndexFor (PortKind::enabledInput) + 1) << " ;\n"
              "\topts:supportedOption\n"]==])
    set(lv2_20_old [==[    std::unique_ptr<AudioProcessorEditor> editor;
    bool hostRequestedResize = false;]==])
    set(lv2_20_new [==[    std::unique_ptr<AudioProcessorEditor> editor;
    ambient::Lv2EditorPorts editorPorts { plugin->getControlPorts(),
                                          [this] (uint32_t index, float value) { write (index, sizeof (float), 0, &value); } };
    bool hostRequestedResize = false;]==])
    set(lv2_21_old [==[        parameters.forEachChangedParameter ([&] (const AudioProcessorParameter& param,
                                                 LV2_URID paramUrid,
                                                 const ParameterStorage::Options& options)
        {
            const auto sendTouched = [&] (bool state)
            {
                // TODO Implement begin/end change gesture support once it's supported by LV2
                ignoreUnused (state);
            };

            if (options.gestureBegin)
                sendTouched (true);

            if (options.parameterValue)
            {
                lv2_atom_forge_frame_time (forge, 0);

                lv2_shared::ObjectFrame object { forge, (uint32_t) 0, patchSetHelper.mLV2_PATCH__Set };

                lv2_atom_forge_key (forge, patchSetHelper.mLV2_PATCH__property);
                lv2_atom_forge_urid (forge, paramUrid);

                lv2_atom_forge_key (forge, patchSetHelper.mLV2_PATCH__value);
                lv2_atom_forge_float (forge, [&]
                {
                    if (auto* rangedParam = dynamic_cast<const RangedAudioParameter*> (&param))
                        return rangedParam->convertFrom0to1 (rangedParam->getValue());

                    return param.getValue();
                }());
            }

            if (options.gestureEnd)
                sendTouched (false);
        });

]==])
    set(lv2_21_new "")
    velorin_require_line("${JUCE_MODULES_DIR}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp" "${lv2_14_old}")
    velorin_write_fixed_copy("${JUCE_MODULES_DIR}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp" "${fixed}"
        lv2_1_old lv2_1_new lv2_2_old lv2_2_new lv2_3_old lv2_3_new lv2_4_old lv2_4_new lv2_5_old lv2_5_new lv2_6_old lv2_6_new lv2_7_old lv2_7_new lv2_8_old lv2_8_new lv2_9_old lv2_9_new lv2_10_old lv2_10_new
        lv2_11_old lv2_11_new lv2_12_old lv2_12_new lv2_13_old lv2_13_new lv2_14_old lv2_14_new lv2_15_old lv2_15_new
        lv2_16_old lv2_16_new lv2_17_old lv2_17_new lv2_18_old lv2_18_new lv2_19_old lv2_19_new lv2_20_old lv2_20_new lv2_21_old lv2_21_new)
    set_property(TARGET juce_audio_plugin_client_LV2 PROPERTY INTERFACE_SOURCES "${fixed}")
endfunction()

# VST3.
# - Blocks: a block longer than the host declared (VST3 forbids it) ran past the wrapper's scratch
#   buffers, sized at the declared length: it is processed in pieces of that length, as the LV2
#   copy does. A host that declares 0 gets the wrapper's own default of 1024.
# - State size: the wrapper read a host's state stream whole, up to 100 MB when the host gives its
#   size and without any limit otherwise (a stream of about 4 GB crashed inside JUCE's
#   MemoryOutputStream): a state beyond ambient::maxStateBytes (16 MB) is refused unread.
# - Programs: a normalised program value outside 0..1 (a program index beyond the last) loaded the
#   last program; it is ignored.
# - Threads: the wrapper marked the thread inside a host's parameter change with a thread_local,
#   which glibc allocates on each new thread's first touch (the host's audio thread, at its first
#   parameter change): a small lock-free set of thread ids does it instead.
# - Audio: the wrapper copies each bus's channel mapping (which holds a std::vector) on every block
#   before it reads the input channels. The copy becomes a reference. The header is shadowed for
#   the VST3 wrapper only, through an include folder searched before JUCE's modules, which works
#   only while the wrapper includes it with angle brackets: checked here.
# - State: the wrapper trusts the size field of the private-data trailer it appends to the state
#   (an unsigned subtraction that wraps, then a read far outside the block). The block is split by
#   our own ambient::splitVst3State instead, which checks the field (and which the state fuzzer
#   drives). The private data itself (the host-side bypass flag) was read with JUCE's tree reader,
#   which trusts the counts it reads (a few bytes claiming millions of entries stall the host for
#   seconds): ambient::readVst3PrivateBypass reads the flag instead.
function(velorin_use_fixed_vst3_client vst3_target)
    set(folder "${CMAKE_BINARY_DIR}/fixed_wrappers/vst3")
    set(wrapper "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
    velorin_require_line("${wrapper}" "#include <juce_audio_processors/format_types/juce_VST3Common.h>")
    set(common_1_old "const auto mapping = map[busIndex];")
    set(common_1_new "const auto& mapping = map[busIndex]; // a reference: copying it allocates")
    velorin_write_fixed_copy("${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h" "${folder}/juce_audio_processors/format_types/juce_VST3Common.h"
        common_1_old common_1_new)
    target_include_directories(${vst3_target} BEFORE PRIVATE "${folder}")

    set(fixed "${CMAKE_BINARY_DIR}/fixed_wrappers/juce_VST3_Wrapper_fixed.cpp")
    set(vst3_1_old "#include \"../utility/")
    set(vst3_1_new "#include \"${JUCE_MODULES_DIR}/juce_audio_plugin_client/utility/")
    set(vst3_2_old "#include <juce_audio_processors/format_types/juce_VST3Common.h>")
    set(vst3_2_new "#include <juce_audio_processors/format_types/juce_VST3Common.h>\n#include \"framework/processor/StateLimits.h\"\n#include \"framework/processor/Vst3StateTrailer.h\"")
    set(vst3_3_old [==[        auto size = (uint64) sizeAsInt;

        // Check if this data was written with a newer JUCE version
        // and if it has the JUCE private data magic code at the end
        auto jucePrivDataIdentifierSize = std::strlen (kJucePrivateDataIdentifier);

        if ((size_t) size >= jucePrivDataIdentifierSize + sizeof (int64))
        {
            auto buffer = static_cast<const char*> (data);

            String magic (CharPointer_UTF8 (buffer + size - jucePrivDataIdentifierSize),
                          CharPointer_UTF8 (buffer + size));

            if (magic == kJucePrivateDataIdentifier)
            {
                // found a JUCE private data section
                uint64 privateDataSize;

                std::memcpy (&privateDataSize,
                             buffer + ((size_t) size - jucePrivDataIdentifierSize - sizeof (uint64)),
                             sizeof (uint64));

                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                if (privateDataSize > 0)
                    setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                size -= sizeof (uint64);
            }
        }

        if (size > 0)
            pluginInstance->setStateInformation (data, static_cast<int> (size));]==])
    set(vst3_3_new [==[        // The trailer's size field is checked against the block before anything is read.
        const auto parts = ambient::splitVst3State (data, sizeAsInt);

        if (parts.privateData != nullptr)
            setJucePrivateStateInformation (parts.privateData, parts.privateSize);

        if (parts.documentSize > 0)
            pluginInstance->setStateInformation (data, parts.documentSize);]==])
    set(vst3_4_old [==[                auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));
                setBypassed (static_cast<bool> (privateData.getProperty ("Bypass", var (false))));]==])
    set(vst3_4_new [==[                // Only the flag, read without JUCE's tree reader (which trusts the counts it reads).
                setBypassed (ambient::readVst3PrivateBypass (data, sizeInBytes));]==])
    set(vst3_5_old [==[            if      (processSetup.symbolicSampleSize == Vst::kSample32) processAudio<float>  (data);
            else if (processSetup.symbolicSampleSize == Vst::kSample64) processAudio<double> (data);
            else jassertfalse;]==])
    set(vst3_5_new [==[            processInPieces (data);]==])
    set(vst3_6_old [==[    void preparePlugin (double sampleRate, int bufferSize, CallPrepareToPlay callPrepareToPlay)
    {]==])
    set(vst3_6_new [==[    // A block longer than the host declared in setupProcessing (VST3 forbids it, but the client's
    // scratch buffers are sized for the declared length) is processed in pieces of that length:
    // the same samples as a host that declared the whole length gives, and nothing allocated.
    struct PieceBuses
    {
        static constexpr int maxBuses = 16, maxChannels = 64;
        Vst::AudioBusBuffers buses[maxBuses];
        void* channels[maxChannels];

        // The host's buses from `offset` on; false when they are more than this holds.
        bool take (const Vst::AudioBusBuffers* from, Steinberg::int32 count, Steinberg::int32 offset, bool doubles)
        {
            if (count < 0 || count > maxBuses || (count > 0 && from == nullptr))
                return false;

            int used = 0;
            const auto sampleBytes = doubles ? sizeof (double) : sizeof (float);

            for (Steinberg::int32 b = 0; b < count; ++b)
            {
                buses[b] = from[b];
                auto** source = doubles ? reinterpret_cast<void**> (from[b].channelBuffers64)
                                        : reinterpret_cast<void**> (from[b].channelBuffers32);
                const auto n = from[b].numChannels;

                if (source == nullptr)
                    continue;

                if (n < 0 || used + n > maxChannels)
                    return false;

                for (Steinberg::int32 c = 0; c < n; ++c)
                    channels[used + c] = source[c] != nullptr ? static_cast<char*> (source[c]) + (size_t) offset * sampleBytes : nullptr;

                if (doubles)
                    buses[b].channelBuffers64 = reinterpret_cast<Vst::Sample64**> (channels + used);
                else
                    buses[b].channelBuffers32 = reinterpret_cast<Vst::Sample32**> (channels + used);

                used += n;
            }

            return true;
        }
    };

    void processInPieces (Vst::ProcessData& data)
    {
        if (data.numSamples <= preparedBlockSize)
        {
            processWhole (data);
            return;
        }

        const auto doubles = processSetup.symbolicSampleSize == Vst::kSample64;

        for (Steinberg::int32 done = 0; done < data.numSamples;)
        {
            const auto length = jmin ((Steinberg::int32) preparedBlockSize, data.numSamples - done);
            PieceBuses inputs, outputs;

            if (! inputs.take (data.inputs, data.numInputs, done, doubles) || ! outputs.take (data.outputs, data.numOutputs, done, doubles))
                return; // more buses or channels than any layout of this plug-in has: nothing is processed

            auto piece = data;
            piece.numSamples = length;
            piece.inputs = inputs.buses;
            piece.outputs = outputs.buses;
            processWhole (piece);

            // The play head of the next piece stands where it begins.
            processContext.projectTimeSamples += length;
            processContext.continousTimeSamples += length;
            done += length;
        }
    }

    void processWhole (Vst::ProcessData& data)
    {
        if      (processSetup.symbolicSampleSize == Vst::kSample32) processAudio<float>  (data);
        else if (processSetup.symbolicSampleSize == Vst::kSample64) processAudio<double> (data);
        else jassertfalse;
    }

    void preparePlugin (double sampleRate, int bufferSize, CallPrepareToPlay callPrepareToPlay)
    {
        // A host that declares no maximum block gets the client's own default.
        bufferSize = bufferSize > 0 ? bufferSize : 1024;
        preparedBlockSize = bufferSize;]==])
    set(vst3_7_old "    Vst::ProcessSetup processSetup;")
    set(vst3_7_new "    Vst::ProcessSetup processSetup;\n    int preparedBlockSize = 1024; // the longest piece the client's scratch buffers hold")
    set(vst3_8_old [==[        bool setNormalized (Vst::ParamValue v) override
        {
            const auto programValue = getProgramValueFromNormalised (v);]==])
    set(vst3_8_new [==[        bool setNormalized (Vst::ParamValue v) override
        {
            if (! (v >= 0.0 && v <= 1.0))
                return false; // a program the plug-in does not have: ignored

            const auto programValue = getProgramValueFromNormalised (v);]==])
    set(vst3_9_old [==[             && size < 1024 * 1024 * 100) // (some hosts seem to return junk for the size)]==])
    set(vst3_9_new [==[             && size <= ambient::maxStateBytes) // larger: refused, not read]==])
    set(vst3_10_old [==[                if (bytesRead <= 0 || (status != kResultTrue && ! getHostType().isWavelab()))
                    break;

                allData.write (buffer, static_cast<size_t> (bytesRead));]==])
    set(vst3_10_new [==[                if (bytesRead <= 0 || (status != kResultTrue && ! getHostType().isWavelab()))
                    break;

                // A stream longer than any state the plug-in reads is refused, not read whole.
                if (allData.getDataSize() + static_cast<size_t> (bytesRead) > static_cast<size_t> (ambient::maxStateBytes))
                    return false;

                allData.write (buffer, static_cast<size_t> (bytesRead));]==])
    set(vst3_11_old [==[static thread_local bool inParameterChangedCallback = false;

static void setValueAndNotifyIfChanged (AudioProcessorParameter& param, float newValue)
{
    if (param.getValue() == newValue)
        return;

    const InParameterChangedCallbackSetter scopedSetter { inParameterChangedCallback };
    param.setValueNotifyingHost (newValue);
}]==])
    set(vst3_11_new [==[// Which threads are inside setValueAndNotifyIfChanged, whose parameter listener must not send
// the host's own change back to it. Kept without thread-local storage: glibc allocates a
// run-time-loaded module's thread-locals on each thread's first touch, and that touch came on the
// host's audio thread, with the first parameter change it brought. A thread finds its slot by id.
class ThreadsInParameterCallback
{
public:
    bool containsThisThread() const noexcept
    {
        const auto self = Thread::getCurrentThreadId();

        for (const auto& slot : slots)
            if (slot.load (std::memory_order_acquire) == self)
                return true;

        return false;
    }

    int enter() noexcept
    {
        const auto self = Thread::getCurrentThreadId();

        for (int i = 0; i < numSlots; ++i)
        {
            Thread::ThreadID empty = nullptr;

            if (slots[i].compare_exchange_strong (empty, self, std::memory_order_acq_rel))
                return i;
        }

        return -1; // more threads at once than slots: the change echoes back, which is harmless
    }

    void leave (int slot) noexcept
    {
        if (slot >= 0)
            slots[slot].store (nullptr, std::memory_order_release);
    }

private:
    static constexpr int numSlots = 32;
    std::atomic<Thread::ThreadID> slots[numSlots] {};
};

static ThreadsInParameterCallback threadsInParameterCallback;

static void setValueAndNotifyIfChanged (AudioProcessorParameter& param, float newValue)
{
    if (param.getValue() == newValue)
        return;

    const auto slot = threadsInParameterCallback.enter();
    param.setValueNotifyingHost (newValue);
    threadsInParameterCallback.leave (slot);
}]==])
    set(vst3_12_old "        if (inParameterChangedCallback || inSetState)")
    set(vst3_12_new "        if (threadsInParameterCallback.containsThisThread() || inSetState)")
    set(vst3_13_old [==[          host (h)
    {
        inParameterChangedCallback = false;
]==])
    set(vst3_13_new [==[          host (h)
    {
]==])
    velorin_write_fixed_copy("${wrapper}" "${fixed}"
        vst3_1_old vst3_1_new vst3_2_old vst3_2_new vst3_3_old vst3_3_new vst3_4_old vst3_4_new vst3_5_old vst3_5_new
        vst3_6_old vst3_6_new vst3_7_old vst3_7_new vst3_8_old vst3_8_new vst3_9_old vst3_9_new vst3_10_old vst3_10_new
        vst3_11_old vst3_11_new vst3_12_old vst3_12_new vst3_13_old vst3_13_new)
    get_target_property(vst3_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(TRANSFORM vst3_sources REPLACE ".*/juce_audio_plugin_client_VST3\\.cpp$" "${fixed}")
    set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${vst3_sources}")
endfunction()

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
