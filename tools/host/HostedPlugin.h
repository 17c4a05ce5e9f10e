// One instance of the built VST3 or LV2 bundle, loaded through JUCE's VST3 or LV2 hosting the way
// a DAW loads it. The renderer and the host-level tests talk to the plug-in only through this:
// parameters, programs, state and audio. Message thread only, except `process`.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velorin_host
{

class HostedPlugin : private juce::AudioProcessorListener
{
public:
    // Null with `error` filled when the bundle cannot be loaded. A ".lv2" folder is loaded as LV2,
    // anything else as VST3.
    static std::unique_ptr<HostedPlugin> load(const juce::File& bundle, double sampleRate, int blockSize,
                                              juce::String& error);
    ~HostedPlugin();

    juce::AudioPluginInstance& instance() { return *plugin; }
    const juce::PluginDescription& description() const { return pluginDescription; }

    // The plug-in's own string IDs in host order, read from its state document; empty where the
    // document names no parameter for that position.
    juce::StringArray parameterIDs();

    // The host-side parameter whose VST3 ID derives from the plug-in's string ID.
    juce::AudioProcessorParameter* parameter(const juce::String& id);

    // Sets a parameter from text in its own unit ("12", "+7", "On"), with a change gesture, as a
    // user typing into the host's parameter list would. False for an unknown ID.
    bool setFromText(const juce::String& id, const juce::String& text);

    // The plug-in's own state bytes (without the host's and JUCE's wrapping) and their document.
    juce::MemoryBlock pluginState();
    void setPluginState(const juce::MemoryBlock& state);
    std::unique_ptr<juce::XmlElement> stateDocument();

    // Chooses a factory program as a host's program list does and waits (at most `timeoutMs`) until
    // the plug-in has announced the program's values to the host. Before its editor first opens, a
    // JUCE plug-in on Linux runs its message loop on a thread of its own and announces a program
    // chosen from the host's thread from there; a block processed before that announcement would
    // send the host's older values back. False when the announcement did not come in time.
    bool chooseProgram(int index, int timeoutMs = 5000);

    // Delivers pending parameter changes to the plug-in without audio, as hosts do while stopped.
    void flushParameters();

    // Processes the buffer in place, in host blocks of at most the prepared block size.
    void process(juce::AudioBuffer<float>& buffer);
    int getBlockSize() const { return blockSize; }
    double getSampleRate() const { return sampleRate; }

    // The file JUCE's VST3 hosting opens for a bundle. On Windows JUCE 7.0.5 loads a bundle only by
    // the module inside it (Contents/x86_64-win/<name>.vst3); elsewhere it is the bundle itself.
    static juce::File vst3ModuleFile(const juce::File& bundle);

    // The VST3 parameter ID a JUCE plug-in derives from a string parameter ID.
    static juce::String vst3ParameterID(const juce::String& id);

    bool isLV2() const { return lv2; }

    // The plug-in URI a JUCE LV2 bundle declares in its manifest, or empty.
    static juce::String lv2PluginUri(const juce::File& bundle);

private:
    HostedPlugin() = default;
    juce::String ownID(const juce::HostedAudioProcessorParameter& parameter) const;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++gestureEnds; }

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription pluginDescription;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    double sampleRate = 48000.0;
    int blockSize = 512;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    std::atomic<int> gestureEnds { 0 };
    int ownParameterCount = 0;
    bool lv2 = false;
};

} // namespace velorin_host
