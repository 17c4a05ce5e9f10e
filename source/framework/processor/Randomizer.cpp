// Random and the section dice: each eligible parameter moves by a random step of up to the
// Random amount, as one undoable edit.
#include "SoundSession.h"
#include "BaseProcessor.h"
#include "ThreadRules.h"
#include "StateNames.h"

namespace ambient
{

void randomizeParameter(juce::RangedAudioParameter& parameter, float amount, juce::Random& random)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(&parameter))
    {
        // nextFloat() lies in 0 up to but not including 1, so amount 0 never redraws and amount 1
        // always does. The redraw may land on the choice already set.
        if (amount <= random.nextFloat())
            return;
        const auto& range = choice->getNormalisableRange();
        const auto index = static_cast<float>(random.nextInt(choice->choices.size()));
        // The host-side value is normalised: with five choices, index 2 of 0 to 4 becomes 0.5.
        setWithGesture(parameter, range.convertTo0to1(range.snapToLegalValue(index)));
    }
    else if (dynamic_cast<juce::AudioParameterBool*>(&parameter) != nullptr)
    {
        // Even at amount 1 a toggle flips only half the time, which makes its result an even toss.
        if (random.nextFloat() < amount * 0.5f)
            setWithGesture(parameter, parameter.getValue() > 0.5f ? 0.0f : 1.0f);
    }
    else
    {
        // At amount 0.3 a draw of 0.75 gives a step of 0.5 * 0.3 = 0.15; from 0.95 that would
        // reach 1.10, so the value is held at 1.
        const auto step = (2.0f * random.nextFloat() - 1.0f) * amount;
        setWithGesture(parameter, juce::jlimit(0.0f, 1.0f, parameter.getValue() + step));
    }
}

void SoundSession::setRandomAmount(float amount)
{
    // NaN is caught first because jlimit's comparisons are all false for it and would let it
    // through. It becomes 0, an amount at which no parameter moves.
    randomAmount.store(std::isnan(amount) ? 0.0f : juce::jlimit(0.0f, 1.0f, amount), std::memory_order_relaxed);
}

void SoundSession::excludeFromRandom(std::initializer_list<const char*> ids)
{
    for (const auto* id : ids)
        randomExcluded.insert(id);
}

void SoundSession::randomize()
{
    threads::expectMessageThread("randomize");
    randomizeWhere([](const juce::String&) { return true; });
}

void SoundSession::randomizeSection(const juce::StringArray& ids)
{
    threads::expectMessageThread("randomizeSection");
    const auto section = ids; // the caller's list may change while the edit runs
    randomizeWhere([&section](const juce::String& id) { return section.contains(id); });
}

void SoundSession::randomizeWhere(const std::function<bool(const juce::String&)>& chosen)
{
    // Amount and lock are read once, since another thread may change them during the edit; one
    // throw treats all its parameters alike. `chosen` is captured by reference, so the edit has to
    // run before this method returns.
    const auto amount = getRandomAmount();
    const auto keepLocked = isMixLocked();
    performUndoable([this, amount, keepLocked, &chosen] {
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
            if (ranged == nullptr || (keepLocked && ranged->getParameterID() == lockedParameter))
                continue;
            // Exclusion is tested here as well as the caller's choice, so a section that lists an
            // excluded id still leaves it alone.
            if (isRandomisable(ranged->getParameterID()) && chosen(ranged->getParameterID()))
                randomizeParameter(*ranged, amount, random);
        }
    });
}

} // namespace ambient
