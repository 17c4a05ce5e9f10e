#include "HostedPlugin.h"

#include <cstdlib>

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

// JUCE's LV2 client keeps the plug-in's state as one base64 string property in the LV2 state,
// which JUCE's host writes as Turtle: the literal that follows the property's name.
const char* const lv2StateProperty = "StateString";

juce::Range<int> lv2StateLiteral(const juce::String& turtle)
{
    const auto property = turtle.indexOf(lv2StateProperty);
    if (property < 0)
        return {};
    const auto open = turtle.indexOfChar(property, '"');
    const auto close = open >= 0 ? turtle.indexOfChar(open + 1, '"') : -1;
    return close > open ? juce::Range<int>(open + 1, close) : juce::Range<int>();
}

#if JUCE_PLUGINHOST_LV2
// Creates JUCE's LV2 format while HOME points at an empty folder, so that its search of the
// default folders does not load an installed copy of the plug-in under test (LV2 hosts keep the
// first bundle that declares a URI).
std::unique_ptr<juce::AudioPluginFormat> makeIsolatedLV2Format()
{
    const auto previous = juce::SystemStats::getEnvironmentVariable("HOME", {});
    const auto empty = juce::File::createTempFile("lv2-home");
    empty.createDirectory();
    setenv("HOME", empty.getFullPathName().toRawUTF8(), 1);
    auto format = std::make_unique<juce::LV2PluginFormat>();
    setenv("HOME", previous.toRawUTF8(), 1);
    empty.deleteRecursively();
    return format;
}
#endif

} // namespace

juce::File HostedPlugin::vst3ModuleFile(const juce::File& bundle)
{
#if JUCE_WINDOWS
    if (bundle.isDirectory())
        return bundle.getChildFile("Contents").getChildFile("x86_64-win").getChildFile(bundle.getFileName());
#endif
    return bundle;
}

juce::String HostedPlugin::lv2PluginUri(const juce::File& bundle)
{
    // The manifest names the plug-in as "<uri>" followed by "a lv2:Plugin".
    const auto manifest = bundle.getChildFile("manifest.ttl").loadFileAsString();
    const auto plugin = manifest.indexOf("lv2:Plugin");
    if (plugin < 0)
        return {};
    const auto close = manifest.substring(0, plugin).lastIndexOfChar('>');
    const auto open = close > 0 ? manifest.substring(0, close).lastIndexOfChar('<') : -1;
    return open >= 0 ? manifest.substring(open + 1, close) : juce::String();
}

std::unique_ptr<HostedPlugin> HostedPlugin::load(const juce::File& bundle, double rate, int maximumBlockSize,
                                                 juce::String& error)
{
    std::unique_ptr<HostedPlugin> hosted(new HostedPlugin());
    hosted->sampleRate = rate;
    hosted->blockSize = maximumBlockSize;
    hosted->lv2 = bundle.hasFileExtension("lv2");

    juce::OwnedArray<juce::PluginDescription> types;
    if (hosted->lv2)
    {
#if JUCE_PLUGINHOST_LV2
        auto format = makeIsolatedLV2Format();
        format->searchPathsForPlugins(juce::FileSearchPath(bundle.getParentDirectory().getFullPathName()), false, false);
        if (const auto uri = lv2PluginUri(bundle); uri.isNotEmpty())
            format->findAllTypesForFile(types, uri);
        hosted->formats.addFormat(format.release());
#endif
    }
    else
    {
        hosted->formats.addFormat(new juce::VST3PluginFormat());
        hosted->formats.getFormat(0)->findAllTypesForFile(types, vst3ModuleFile(bundle).getFullPathName());
    }
    if (types.isEmpty())
    {
        error = juce::String(hosted->lv2 ? "no LV2" : "no VST3") + " plug-in found in " + bundle.getFullPathName();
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

    // Every parameter of the plug-in's own is announced after a program change; the program and
    // bypass parameters that JUCE adds are not.
    const auto ids = hosted->parameterIDs();
    hosted->ownParameterCount = static_cast<int>(std::count_if(ids.begin(), ids.end(), [](const auto& id) { return id.isNotEmpty(); }));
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

// VST3: JUCE's client numbers each parameter by a hash of its ID. LV2: JUCE's host names it by
// the parameter's URI, "<plug-in URI>:<ID>".
juce::String HostedPlugin::ownID(const juce::HostedAudioProcessorParameter& hostParameter) const
{
    if (lv2)
        return hostParameter.getParameterID().fromLastOccurrenceOf(":", false, false);

    if (const auto document = const_cast<HostedPlugin*>(this)->stateDocument())
        for (const auto* entry : document->getChildIterator())
            if (entry->hasAttribute("id") && vst3ParameterID(entry->getStringAttribute("id")) == hostParameter.getParameterID())
                return entry->getStringAttribute("id");
    return {};
}

juce::StringArray HostedPlugin::parameterIDs()
{
    juce::StringArray ids;
    for (const auto* hostParameter : plugin->getParameters())
    {
        const auto* withID = dynamic_cast<const juce::HostedAudioProcessorParameter*>(hostParameter);
        ids.add(withID != nullptr ? ownID(*withID) : juce::String());
    }
    return ids;
}

juce::AudioProcessorParameter* HostedPlugin::parameter(const juce::String& id)
{
    for (auto* hostParameter : plugin->getParameters())
        if (auto* withID = dynamic_cast<juce::HostedAudioProcessorParameter*>(hostParameter))
            if (lv2 ? ownID(*withID) == id : withID->getParameterID() == vst3ParameterID(id))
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

    if (lv2)
    {
        const auto turtle = hostState.toString();
        juce::MemoryBlock own;
        if (const auto literal = lv2StateLiteral(turtle); !literal.isEmpty())
            own.fromBase64Encoding(turtle.substring(literal.getStart(), literal.getEnd()));
        return own;
    }

    juce::MemoryBlock component;
    if (const auto wrapper = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize())))
        if (const auto* element = wrapper->getChildByName("IComponent"))
            component.fromBase64Encoding(element->getAllSubText());

    return stripJucePrivateData(component);
}

void HostedPlugin::setPluginState(const juce::MemoryBlock& state)
{
    if (lv2)
    {
        // The host's own state document with the plug-in's string replaced.
        juce::MemoryBlock hostState;
        plugin->getStateInformation(hostState);
        auto turtle = hostState.toString();
        const auto literal = lv2StateLiteral(turtle);
        if (literal.isEmpty())
            return;
        turtle = turtle.replaceSection(literal.getStart(), literal.getLength(), state.toBase64Encoding());
        plugin->setStateInformation(turtle.toRawUTF8(), static_cast<int>(turtle.getNumBytesAsUTF8()));
        return;
    }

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
    // JUCE's LV2 host applies a program (an LV2 preset) as a state restore, on this thread.
    if (lv2)
    {
        plugin->setCurrentProgram(index);
        return true;
    }

    // Choosing the current program again changes nothing and announces nothing.
    const auto unchanged = plugin->getCurrentProgram() == index;
    gestureEnds = 0;
    plugin->setCurrentProgram(index);
    if (unchanged)
        return true;

    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (gestureEnds.load() < ownParameterCount)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep(1); // the announcement comes from the plug-in's thread, not this one
    }

    // JUCE's VST3 client also hands the program's values to the host as output of the next block,
    // as they were when the program was applied; JUCE's host keeps edits announced from another
    // thread until its next timer tick or state call. Both would land on anything set from here
    // before them, so both are delivered now, while they still match the plug-in.
    flushParameters();
    juce::MemoryBlock handOver;
    plugin->getStateInformation(handOver);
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
