// velorin-render: loads the built VST3 or LV2 bundle the way a DAW does, sets it up from the command
// line and renders a file or a test signal through it. Also lists the parameters and prints the
// state document, so the plug-in can be inspected and batch-rendered without a DAW.
#include "DecayAnalysis.h"
#include "DecayPlot.h"
#include "FileWriting.h"
#include "RenderOptions.h"
#include "Spectrogram.h"
#include "framework/processor/PresetDocument.h"
#include "TestSignals.h"
#include "host/HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace velorin_render
{

namespace
{
// Returns the exit code, so a caller can report and leave in one statement. Messages go to stderr,
// apart from the results on stdout.
int fail(const juce::String& message)
{
    std::cerr << "velorin-render: " << message << "\n";
    return 1;
}

void printParameters(velorin_host::HostedPlugin& host)
{
    // Both lists are read with the same index, so the IDs must be in the order of the instance's
    // parameters.
    const auto ids = host.parameterIDs();
    const auto& parameters = host.instance().getParameters();

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];
        std::cout << juce::String(i).paddedLeft(' ', 2) << "  " << ids[i].paddedRight(' ', 10) << "  "
                  << parameter->getName(64).paddedRight(' ', 11) << "  "
                  << (parameter->getText(0.0f, 64) + " .. " + parameter->getText(1.0f, 64)).paddedRight(' ', 24)
                  << "  default " << parameter->getText(parameter->getDefaultValue(), 64).paddedRight(' ', 10)
                  << "  now " << parameter->getCurrentValueAsText() << "\n";
    }
}

// A user preset holds a sound snapshot. A host cannot ask the plug-in to open a file, so the
// renderer does what loading it does: the snapshot becomes the plug-in's state, keeping the
// program and Random amount, named after the file.
bool applyPreset(velorin_host::HostedPlugin& host, const juce::File& file)
{
    // Read as the plug-in reads a preset: a document that declares entities or nests without end
    // would run the XML reader out of stack.
    auto preset = ambient::readPresetDocument(file);
    const auto current = host.stateDocument();
    if (preset == nullptr || current == nullptr)
        return false;

    // From here the preset is reshaped into a state document: the root is renamed, then the
    // attributes that belong to the running plug-in are put over the preset's own.
    preset->setTagName("PARAMS");
    // An attribute absent from the current state is skipped, leaving whatever the preset holds.
    for (const auto* attribute : { "preset", "randomAmount" })
        if (current->hasAttribute(attribute))
            preset->setAttribute(attribute, current->getStringAttribute(attribute));
    // A file called "Warm Hall.xml" gives "Warm Hall", which analyse later reads back as the
    // plot's title.
    preset->setAttribute("presetName", file.getFileNameWithoutExtension());

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary(*preset, state);
    host.setPluginState(state);
    return true;
}

// Accepts an index or a name, ignoring case, and the first program that fits either wins. The
// index must be written plainly: "3" matches program 3, "03" doesn't. A late announcement brings a
// warning but still counts as chosen.
bool chooseProgram(velorin_host::HostedPlugin& host, const juce::String& program)
{
    auto& plugin = host.instance();
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
    {
        if (program == juce::String(i) || program.equalsIgnoreCase(plugin.getProgramName(i)))
        {
            if (!host.chooseProgram(i))
                std::cerr << "velorin-render: the plug-in did not announce program " << i << " in time\n";
            return true;
        }
    }
    return false;
}

// `sampleRate` goes both ways: a test signal is made at the rate passed in, while a file replaces
// it with its own unless the user gave one. An empty result means an unknown signal or an
// unreadable file, which run tells apart by whether a file was named.
std::optional<juce::AudioBuffer<float>> readInput(const RenderOptions& options, double& sampleRate)
{
    if (options.inputFile == juce::File())
        return makeTestSignal(options.signal, sampleRate, options.lengthSeconds, options.tailSeconds);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(options.inputFile));
    // Half the range of int leaves room for the tail that is added to the length below.
    if (reader == nullptr || reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
        return std::nullopt;

    if (!options.sampleRateGiven)
        sampleRate = reader->sampleRate;

    const auto length = static_cast<int>(reader->lengthInSamples);
    // The tail is silence after the input, in which the plug-in can ring out: 10 s of file and 5 s
    // of tail at 48 kHz make 720000 samples per channel. Clearing matters because the read fills
    // only the first part.
    juce::AudioBuffer<float> buffer(2, length + juce::roundToInt(options.tailSeconds * sampleRate));
    buffer.clear();
    reader->read(&buffer, 0, length, 0, true, true); // a mono file fills both channels
    return buffer;
}

bool writeOutput(const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    // The WAV is made in memory (the writer finishes its header when it goes), then written whole.
    juce::MemoryBlock bytes;
    {
        auto stream = std::make_unique<juce::MemoryOutputStream>(bytes, false);
        juce::WavAudioFormat wav;
        // 32 bits means floating point in JUCE's WAV writer, so peaks above full scale are kept.
        // The stream still belongs to the unique_ptr here, so a failed creation doesn't leak it.
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), sampleRate, 2, 32, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release(); // the writer owns it now
        if (!writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples()))
            return false;
    }
    // `bytes` is complete only now that the block above has ended and destroyed the writer and its
    // stream.
    return velorin_render::writeWhole(file, bytes);
}

// A render that is not finite is broken, not silent: the count is printed and the tool fails.
int countNonFinite(const juce::AudioBuffer<float>& buffer)
{
    int count = 0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            count += std::isfinite(buffer.getSample(channel, i)) ? 0 : 1;
    return count;
}

// Silence prints as -200 dBFS instead of minus infinity; a peak of 0.5 prints as about -6.02.
void printLevels(const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto peak = buffer.getMagnitude(channel, 0, buffer.getNumSamples());
        const auto rms = buffer.getRMSLevel(channel, 0, buffer.getNumSamples());
        std::cout << (channel == 0 ? "left " : "right") << "  peak " << juce::Decibels::gainToDecibels(peak, -200.0f)
                  << " dBFS  rms " << juce::Decibels::gainToDecibels(rms, -200.0f) << " dBFS\n";
    }
}

// The decay of the render as a table, and as JSON and a picture when asked for.
int analyse(velorin_host::HostedPlugin& host, const juce::AudioBuffer<float>& output, double sampleRate,
            const RenderOptions& options)
{
    // One vector per channel, copied once and used by both the analysis and the plot.
    std::vector<std::vector<float>> channels;
    for (int c = 0; c < output.getNumChannels(); ++c)
        channels.emplace_back(output.getReadPointer(c), output.getReadPointer(c) + output.getNumSamples());
    const auto report = analyseDecay(channels, sampleRate);
    std::cout << formatTable(report);

    if (options.jsonFile != juce::File())
    {
        const auto json = juce::JSON::toString(toJson(report));
        // The size is counted in UTF-8 bytes, not characters, and leaves out the terminating zero,
        // so none ends up in the file.
        if (!velorin_render::writeWhole(options.jsonFile, json.toRawUTF8(), json.getNumBytesAsUTF8()))
            return fail("cannot write " + options.jsonFile.getFullPathName());
        std::cout << "wrote " << options.jsonFile.getFullPathName() << "\n";
    }
    if (options.plotFile != juce::File())
    {
        // The title comes from the plug-in's state rather than the options, so it fits however the
        // sound was chosen. Without a state document it stays empty.
        const auto document = host.stateDocument();
        const auto title = document != nullptr ? document->getStringAttribute("presetName") : juce::String();
        if (!writePng(plotDecay(report, channels, title), options.plotFile))
            return fail("cannot write " + options.plotFile.getFullPathName());
        std::cout << "wrote " << options.plotFile.getFullPathName() << "\n";
    }
    return 0;
}

// The steps build on each other: the input settles the sample rate, the plug-in is loaded at that
// rate and set up, and only then is anything rendered. The first failure ends the run with exit
// code 1, and files already written stay.
int run(const RenderOptions& givenOptions)
{
    auto options = givenOptions;
    double sampleRate = options.sampleRate;

    std::optional<juce::AudioBuffer<float>> input;
    if (options.renders())
    {
        // Read before the plug-in is loaded, because an input file may change the sample rate that
        // load is given.
        input = readInput(options, sampleRate);
        if (!input)
            return fail(options.inputFile == juce::File() ? "unknown signal: " + options.signal
                                                          : "cannot read " + options.inputFile.getFullPathName());
    }

    juce::String error;
    auto host = velorin_host::HostedPlugin::load(options.plugin, sampleRate, options.blockSize, error);
    if (host == nullptr)
        return fail(error);

    // Setup runs from broad to narrow: state, program, preset, single settings. Each step can
    // override the ones before it, so a different order would let a preset wipe out settings given
    // on the command line.
    if (options.stateIn != juce::File())
    {
        juce::MemoryBlock state;
        if (!options.stateIn.loadFileAsData(state))
            return fail("cannot read " + options.stateIn.getFullPathName());
        host->setPluginState(state);
    }

    if (options.program.isNotEmpty() && !chooseProgram(*host, options.program))
        return fail("no program " + options.program);

    // After the program choice, since applyPreset copies the program attribute from the state as
    // it is then.
    if (options.presetFile != juce::File() && !applyPreset(*host, options.presetFile))
        return fail("cannot read preset " + options.presetFile.getFullPathName());

    for (const auto& [id, text] : options.settings)
        if (!host->setFromText(id, text))
            return fail("no parameter " + id);

    host->flushParameters();
    // A lane for a parameter the plug-in lacks stops the run here, before any audio is rendered or
    // any output file is written.
    if (const auto badLane = checkLanes(*host, options.automation))
        return fail(*badLane);

    // Listed before rendering, so the "now" column shows the setup and not where automation ends.
    if (options.listParameters)
        printParameters(*host);

    if (input)
    {
        // Works in place: from here on `input` holds the plug-in's output.
        renderAutomated(*host, *input, options.automation, options.sampleAccurate);
        if (options.outputFile != juce::File())
        {
            // Written ahead of the finite check, so a broken render is still on disk to look at
            // although the run fails.
            if (!writeOutput(options.outputFile, *input, sampleRate))
                return fail("cannot write " + options.outputFile.getFullPathName());
            std::cout << "wrote " << options.outputFile.getFullPathName() << "\n";
        }
        if (const auto broken = countNonFinite(*input); broken > 0)
            return fail(juce::String(broken) + " output samples are not finite");
        printLevels(*input);
        if (options.analyze)
            if (const auto failed = analyse(*host, *input, sampleRate, options); failed != 0)
                return failed;
    }

    // Saved after the render, so the state is the one that automation and playing left behind.
    if (options.stateOut != juce::File() && !velorin_render::writeWhole(options.stateOut, host->pluginState()))
        return fail("cannot write " + options.stateOut.getFullPathName());

    if (options.printState)
        if (const auto document = host->stateDocument())
            std::cout << document->toString();

    return 0;
}
} // namespace

} // namespace velorin_render

int main(int argc, char* argv[])
{
    // Declared first so that it is destroyed last: JUCE has to be running for as long as the
    // plug-in and the other JUCE objects in run exist.
    const juce::ScopedJuceInitialiser_GUI juceRunning;

    juce::StringArray args;
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    // --help wins wherever it stands, even beside invalid options, and exits with 0. An empty
    // command line prints the same text but counts as an error.
    if (args.isEmpty() || args.contains("--help"))
    {
        std::cout << velorin_render::usage();
        return args.isEmpty() ? 1 : 0;
    }

    velorin_render::RenderOptions options;
    if (const auto error = velorin_render::parseOptions(args, options))
    {
        std::cerr << "velorin-render: " << *error << "\n" << velorin_render::usage();
        return 1;
    }

    return velorin_render::run(options);
}
