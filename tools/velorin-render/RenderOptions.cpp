/*
 * Turns the argument list into a RenderOptions in one pass from left to right, then checks the
 * rules that span several options. Each flag either stores its value or ends the parse with an
 * error text, which main prints together with the usage text. Nothing is opened or loaded here:
 * paths become File objects, and a missing file shows up later, when it is used. Automation lanes
 * are handed to parseLane, whose error text is passed on unchanged.
 */
#include "RenderOptions.h"

namespace velorin_render
{

// The defaults are spelled out by hand, so a changed initialiser in RenderOptions or default in
// makeTestSignal needs the same change here.
juce::String usage()
{
    return "usage: velorin-render --plugin BUNDLE.vst3|BUNDLE.lv2 [options]\n"
           "  --rate HZ              sample rate (default 48000, or the input file's rate)\n"
           "  --block N              host block size (default 512)\n"
           "  --set ID=VALUE         set a parameter in its own unit, e.g. decay=12 or interval=+7 (repeatable)\n"
           "  --program N|NAME       choose a factory program before the --set values\n"
           "  --state-in FILE        restore the plug-in state from FILE (bytes written by --state-out)\n"
           "  --state-out FILE       write the plug-in state after the settings\n"
           "  --preset FILE          apply a user preset file (*.twpreset) before the --set values\n"
           "  --input FILE.wav       render this file\n"
           "  --signal KIND          impulse, noise or sine[:HZ] (default impulse)\n"
           "  --length SECONDS       length of the test signal\n"
           "  --tail SECONDS         silence rendered after the input (default 4)\n"
           "  --output FILE.wav      write the rendered audio (32-bit float WAV)\n"
           "  --list                 print the parameters with their ranges and value texts\n"
           "  --print-state          print the plug-in's state document\n"
           "  --automate ID=V@S,...  move a parameter during the render: VALUE@SECONDS points in its own\n"
           "                         unit (a choice by its index, a switch 0 or 1), straight lines between\n"
           "                         them, e.g. size=100@0,260@2 or freeze=0@0,1@3 (repeatable)\n"
           "  --sample-accurate      automation lands on its sample (blocks split at points and every 32\n"
           "                         samples of a ramp) instead of at host block boundaries\n"
           "  --analyze              measure the rendered decay: EDT, T20, T30 per octave band, levels,\n"
           "                         times to -60 and -90 dBFS, tail correlation\n"
           "  --json FILE            write the analysis as JSON (with --analyze)\n"
           "  --plot FILE.png        draw the decay curves and a spectrogram (with --analyze)\n";
}

namespace
{
// JUCE's number readers stop at the first odd character, so "4k" would quietly read as 4; this
// rejects it instead. It checks characters and not the form of the number, so callers still test
// the range.
bool isNumber(const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly("0123456789.-+eE");
}
} // namespace

// Fills options as it goes, so after an error they may be partly set. A repeated flag replaces its
// earlier value, except --set and --automate, which add to their lists in the order given.
std::optional<juce::String> parseOptions(const juce::StringArray& args, RenderOptions& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& flag = args[i];
        // A new flag without a value must be added here, or it would swallow the argument after
        // it.
        const auto needsValue = flag != "--list" && flag != "--print-state" && flag != "--help" && flag != "--analyze"
                                && flag != "--sample-accurate";
        if (needsValue && i + 1 >= args.size())
            return flag + " needs a value";

        // Stepping i consumes the value, so it is never read as a flag, even when it starts with
        // dashes.
        const auto value = needsValue ? args[++i] : juce::String();
        // Relative paths start at the working directory; getChildFile returns an absolute path as
        // it is.
        const auto file = [&value] { return juce::File::getCurrentWorkingDirectory().getChildFile(value); };

        // A value that fails its test falls through to the last branch: "--block 0" matches no
        // case and gives "bad option: --block 0".
        if (flag == "--plugin")
            options.plugin = file();
        else if (flag == "--rate" && isNumber(value) && value.getDoubleValue() > 0.0)
        {
            options.sampleRate = value.getDoubleValue();
            // Tells an explicit --rate 48000 from the same default, since only the default gives
            // way to the input file's rate.
            options.sampleRateGiven = true;
        }
        else if (flag == "--block" && isNumber(value) && value.getIntValue() > 0)
            options.blockSize = value.getIntValue();
        else if (flag == "--set" && value.containsChar('='))
            options.settings.emplace_back(value.upToFirstOccurrenceOf("=", false, false).trim(),
                                          value.fromFirstOccurrenceOf("=", false, false).trim());
        else if (flag == "--program")
            options.program = value;
        else if (flag == "--state-in")
            options.stateIn = file();
        else if (flag == "--state-out")
            options.stateOut = file();
        else if (flag == "--preset")
            options.presetFile = file();
        else if (flag == "--input")
            options.inputFile = file();
        else if (flag == "--signal")
            options.signal = value;
        else if (flag == "--length" && isNumber(value) && value.getDoubleValue() >= 0.0)
            options.lengthSeconds = value.getDoubleValue();
        else if (flag == "--tail" && isNumber(value) && value.getDoubleValue() >= 0.0)
            options.tailSeconds = value.getDoubleValue();
        else if (flag == "--output")
            options.outputFile = file();
        else if (flag == "--list")
            options.listParameters = true;
        else if (flag == "--print-state")
            options.printState = true;
        else if (flag == "--automate")
        {
            AutomationLane lane;
            if (const auto error = parseLane(value, lane))
                return error;
            options.automation.push_back(std::move(lane));
        }
        else if (flag == "--sample-accurate")
            options.sampleAccurate = true;
        else if (flag == "--analyze")
            options.analyze = true;
        else if (flag == "--json")
            options.jsonFile = file();
        else if (flag == "--plot")
            options.plotFile = file();
        else
            return "bad option: " + flag + (needsValue ? " " + value : juce::String());
    }

    // Tested after the loop, so the options may come in any order.
    if (options.plugin == juce::File())
        return juce::String("--plugin is required");
    // --analyze needs no --output: renders() is true for either, and the audio is then measured
    // without being saved.
    if (!options.analyze && (options.jsonFile != juce::File() || options.plotFile != juce::File()))
        return juce::String("--json and --plot need --analyze");
    return std::nullopt;
}

} // namespace velorin_render
