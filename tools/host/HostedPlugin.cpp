#include "HostedPlugin.h"

namespace velorin_host
{

namespace
{
// JUCE's VST3 client appends its private data (bypass state) to the plug-in's own state, closed by
// this marker; strip it to get the bytes the plug-in itself wrote.
const char* const jucePrivateDataMarker = "JUCEPrivateData";

juce::MemoryBlock stripJucePrivateData(const juce::MemoryBlock& component)
{
    const auto markerSize = std::strlen(jucePrivateDataMarker);
    auto size = component.getSize();
    if (size < markerSize + 2 * sizeof(juce::uint64))
        return component;

    const auto* bytes = static_cast<const char*>(component.getData());
    if (std::memcmp(bytes + size - markerSize, jucePrivateDataMarker, markerSize) != 0)
        return component;

    juce::uint64 privateSize = 0;
    std::memcpy(&privateSize, bytes + size - markerSize - sizeof(juce::uint64), sizeof(juce::uint64));
    const auto trailer = privateSize + markerSize + 2 * sizeof(juce::uint64);
    return trailer <= size ? juce::MemoryBlock(bytes, size - trailer) : component;
}
} // namespace

std::unique_ptr<HostedPlugin> HostedPlugin::load(const juce::File& bundle, double rate, int maximumBlockSize,
                                                 juce::String& error)
{
    std::unique_ptr<HostedPlugin> hosted(new HostedPlugin());
    hosted->sampleRate = rate;
    hosted->blockSize = maximumBlockSize;
    hosted->formats.addFormat(new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> types;
    hosted->formats.getFormat(0)->findAllTypesForFile(types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    hosted->pluginDescription = *types[0];
    hosted->plugin = hosted->formats.createPluginInstance(hosted->pluginDescription, rate, maximumBlockSize, error);
    if (hosted->plugin == nullptr)
        return nullptr;

    hosted->plugin->setPlayConfigDetails(2, 2, rate, maximumBlockSize);
    hosted->plugin->prepareToPlay(rate, maximumBlockSize);
    hosted->block.setSize(2, maximumBlockSize);
    hosted->plugin->addListener(hosted.get());
    return hosted;
}

HostedPlugin::~HostedPlugin()
{
    if (plugin != nullptr)
    {
        plugin->removeListener(this);
        plugin->releaseResources();
    }
}

juce::String HostedPlugin::vst3ParameterID(const juce::String& id)
{
    return juce::String(static_cast<juce::uint32>(id.hashCode()) & 0x7fffffffu);
}

juce::StringArray HostedPlugin::parameterIDs()
{
    juce::StringArray documentIDs;
    if (const auto document = stateDocument())
        for (const auto* entry : document->getChildIterator())
            if (entry->hasAttribute("id"))
                documentIDs.add(entry->getStringAttribute("id"));

    juce::StringArray ids;
    for (const auto* hostParameter : plugin->getParameters())
    {
        juce::String match;
        if (const auto* withID = dynamic_cast<const juce::HostedAudioProcessorParameter*>(hostParameter))
            for (const auto& id : documentIDs)
                if (vst3ParameterID(id) == withID->getParameterID())
                    match = id;
        ids.add(match);
    }
    return ids;
}

juce::AudioProcessorParameter* HostedPlugin::parameter(const juce::String& id)
{
    const auto wanted = vst3ParameterID(id);
    for (auto* hostParameter : plugin->getParameters())
        if (auto* withID = dynamic_cast<juce::HostedAudioProcessorParameter*>(hostParameter))
            if (withID->getParameterID() == wanted)
                return hostParameter;
    return nullptr;
}

bool HostedPlugin::setFromText(const juce::String& id, const juce::String& text)
{
    auto* target = parameter(id);
    if (target == nullptr)
        return false;

    target->beginChangeGesture();
    target->setValueNotifyingHost(target->getValueForText(text));
    target->endChangeGesture();
    return true;
}

juce::MemoryBlock HostedPlugin::pluginState()
{
    flushParameters();
    juce::MemoryBlock hostState;
    plugin->getStateInformation(hostState);

    juce::MemoryBlock component;
    if (const auto wrapper = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize())))
        if (const auto* element = wrapper->getChildByName("IComponent"))
            component.fromBase64Encoding(element->getAllSubText());

    return stripJucePrivateData(component);
}

void HostedPlugin::setPluginState(const juce::MemoryBlock& state)
{
    juce::XmlElement wrapper("VST3PluginState");
    wrapper.createNewChildElement("IComponent")->addTextElement(state.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary(wrapper, hostState);
    plugin->setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
}

std::unique_ptr<juce::XmlElement> HostedPlugin::stateDocument()
{
    const auto state = pluginState();
    return juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
}

bool HostedPlugin::chooseProgram(int index, int timeoutMs)
{
    // Every parameter of the plug-in's own is announced with a gesture; the program and bypass
    // parameters that JUCE adds are not.
    const auto ids = parameterIDs();
    const auto announced = static_cast<int>(std::count_if(ids.begin(), ids.end(), [](const auto& id) { return id.isNotEmpty(); }));

    // Choosing the current program again changes nothing and announces nothing.
    const auto unchanged = plugin->getCurrentProgram() == index;
    gestureEnds = 0;
    plugin->setCurrentProgram(index);
    if (unchanged)
        return true;

    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (gestureEnds.load() < announced)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep(1); // the announcement comes from the plug-in's thread, not this one
    }
    return true;
}

void HostedPlugin::flushParameters()
{
    juce::AudioBuffer<float> empty(2, 0);
    plugin->processBlock(empty, midi);
}

void HostedPlugin::process(juce::AudioBuffer<float>& buffer)
{
    const auto channels = std::min(2, buffer.getNumChannels());
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto length = std::min(blockSize, buffer.getNumSamples() - start);
        block.setSize(2, length, false, false, true);
        block.clear();
        for (int channel = 0; channel < channels; ++channel)
            block.copyFrom(channel, 0, buffer, channel, start, length);

        plugin->processBlock(block, midi);
        midi.clear();

        for (int channel = 0; channel < channels; ++channel)
            buffer.copyFrom(channel, start, block, channel, 0, length);
    }
}

} // namespace velorin_host
