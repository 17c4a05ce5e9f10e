#include "BaseProcessor.h"
#include "ThreadRules.h"
#include "StateNames.h"

#include "framework/editor/GenericEditor.h"

namespace ambient
{

BaseProcessor::BaseProcessor(juce::AudioProcessorValueTreeState::ParameterLayout layout, juce::String taglineText,
                             juce::uint32 accent, std::vector<FactoryPreset> factoryPresets, double tail)
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , parameters(*this, nullptr, "PARAMS", std::move(layout))
    , audioCore(varyModulator, *this, parameters)
    , tagline(std::move(taglineText))
    , accentColour(accent)
    , tailSeconds(tail)
{
    presets.push_back({ "Init", {} });
    for (auto& preset : factoryPresets)
        presets.push_back(std::move(preset));

    excludeFromRandom({ "output", "gain", "volume", "mix" });

    setRandomAmount(0.3f);

    varyModulator.init(*this);
    listenToParameters();
}

BaseProcessor::~BaseProcessor()
{
    closeDeferredCalls(); // already closed by the product's destructor; kept for products that do not
    for (auto* parameter : getParameters())
        parameter->removeListener(this);

    masterReference.clear();
}

void BaseProcessor::listenToParameters()
{
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            ranged->addListener(this);
}

void BaseProcessor::saveExtraState(juce::ValueTree&) {}
void BaseProcessor::loadExtraState(const juce::ValueTree&) {}
void BaseProcessor::reserved() {}
void BaseProcessor::programLoaded(int) {}

const juce::String BaseProcessor::getName() const
{
    return JucePlugin_Name;
}

juce::AudioProcessorEditor* BaseProcessor::createEditor()
{
    return new GenericEditor(*this);
}

bool BaseProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && (input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono());
}

std::atomic<float>* BaseProcessor::parameterPointer(const char* id)
{
    for (int i = 0; i < varyModulator.getNumEntries(); ++i)
        if (auto* parameter = varyModulator.getParameter(i); parameter != nullptr && parameter->getParameterID() == id)
            return audioCore.cell(i);

    return parameters.getRawParameterValue(id);
}

void BaseProcessor::parameterValueChanged(int parameterIndex, float newValue)
{
    const auto& list = getParameters();
    if (!juce::isPositiveAndBelow(parameterIndex, list.size()))
        return;

    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(list[parameterIndex]))
    {
        // A host may send a normalised value that is no number; JUCE's parameters store it as
        // it comes. The parameter takes its default instead (which calls this again).
        if (!std::isfinite(newValue))
        {
            ranged->setValueNotifyingHost(ranged->getDefaultValue());
            return;
        }

        audioCore.parameterChanged(parameterIndex, ranged->convertFrom0to1(newValue));
    }
}

BaseProcessor::PresetIdentity BaseProcessor::getPresetIdentity() const
{
    const juce::ScopedLock lock(identityLock);
    return presetIdentity;
}

void BaseProcessor::setPresetIdentity(PresetIdentity identity)
{
    const juce::ScopedLock lock(identityLock);
    shownProgram = identity.program;
    presetIdentity = std::move(identity);
}

BaseProcessor::PresetIdentity BaseProcessor::identityOfCurrentSound(int program, const juce::String& name,
                                                                    const juce::File& file)
{
    auto sound = std::make_shared<juce::MemoryBlock>();
    {
        juce::MemoryOutputStream out(*sound, false);
        makeSnapshot().writeToStream(out);
    }
    return { program, name, file, std::move(sound) };
}

void BaseProcessor::identifyAsPreset(const juce::String& name, const juce::File& file)
{
    threads::expectMessageThread("identifyAsPreset");
    setPresetIdentity(identityOfCurrentSound(getPresetIdentity().program, name, file));
}

void BaseProcessor::setEditorScale(float scale)
{
    editorScale = std::isfinite(scale) ? juce::jlimit(smallestEditorScale, largestEditorScale, scale) : 1.0f;
}

bool BaseProcessor::soundDiffersFromPreset()
{
    threads::expectMessageThread("soundDiffersFromPreset");
    const auto reference = getPresetIdentity().sound;
    const auto now = makeSnapshot();
    if (reference == nullptr)
        return !isSameSound(initialSound(now), now);
    const auto sound = juce::ValueTree::readFromData(reference->getData(), reference->getSize());
    return sound.isValid() && !isSameSound(sound, now);
}

// The sound of a fresh instance ("Init"), shaped as `snapshot`: every parameter at its default,
// no Vary range, the rate at its default; the product's extra state as it is now.
juce::ValueTree BaseProcessor::initialSound(const juce::ValueTree& snapshot)
{
    auto initial = snapshot.createCopy();
    for (auto entry : initial)
        if (auto* parameter = parameters.getParameter(entry.getProperty(names::id).toString()))
            entry.setProperty(names::value, parameter->convertFrom0to1(parameter->getDefaultValue()), nullptr);
    removeChildrenNamed(initial, names::vary);
    initial.appendChild(juce::ValueTree(names::vary), nullptr);
    return initial;
}

} // namespace ambient
