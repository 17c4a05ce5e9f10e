# JUCE 7.0.5's LV2 client, mended (see FixedPluginWrappers.cmake for how the copies are made).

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
