/*
 * Sets up the processor and routes parameter changes to the audio core. The constructor prepares
 * the modulator and then registers the processor as a listener; from there each change arrives
 * normalised in parameterValueChanged, is converted to its plain value and lands in an
 * effective-value cell. Readers get the address of such a cell from parameterPointer. The
 * destructor undoes this in turn: deferred calls close first, then the listeners go.
 */
#include "BaseProcessor.h"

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
    , session(*this, parameters, varyModulator, std::move(factoryPresets))
{
    // The modulator is constructed before the parameters exist, so it is initialised only here,
    // and before listening starts, so that a change reported to this listener finds it ready.
    varyModulator.init(*this);
    listenToParameters();
}

BaseProcessor::~BaseProcessor()
{
    closeDeferredCalls(); // already closed by the product's destructor; kept for products that do not
    // Done in the destructor's body, while the audio core that the callback writes to still
    // exists.
    for (auto* parameter : getParameters())
        parameter->removeListener(this);

    // Weak references turn null here, before the members are destroyed.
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

bool BaseProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // The output must be stereo, while the input may be mono: prepareChannels then copies channel
    // 0 to channel 1.
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && (input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono());
}

std::atomic<float>* BaseProcessor::parameterPointer(const char* id)
{
    // An entry for which the modulator returns no parameter is skipped, so its ID falls through to
    // the raw value below. The search compares strings, so callers keep the pointer.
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
            // The nested call brings a finite default and fills the cell; returning here keeps the
            // bad value out of it.
            ranged->setValueNotifyingHost(ranged->getDefaultValue());
            return;
        }

        // Cells hold plain values: on a linear range of 0 to 200, a normalised 0.25 is stored from
        // 50.
        audioCore.parameterChanged(parameterIndex, ranged->convertFrom0to1(newValue));
    }
}

void BaseProcessor::setEditorScale(float scale)
{
    // The finite check comes first because jlimit would let a NaN through. A scale of 0.3 becomes
    // 0.6, 4 becomes 2.5, and a NaN or infinity gives 1.
    editorScale = std::isfinite(scale) ? juce::jlimit(smallestEditorScale, largestEditorScale, scale) : 1.0f;
}

} // namespace ambient
