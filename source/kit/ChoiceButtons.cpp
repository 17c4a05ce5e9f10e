#include "ChoiceButtons.h"

#include "ComponentHints.h"
#include "PropertyKeys.h"

namespace tw
{

ChoiceButtons::ChoiceButtons(const juce::StringArray& names, bool independentButtons)
    : independent(independentButtons)
{
    const auto count = names.size();
    for (int i = 0; i < count; ++i)
    {
        auto button = std::make_unique<juce::TextButton>(names[i]);
        button->setMouseClickGrabsKeyboardFocus(false); // arrow keys must not move a choice clicked once
        button->setClickingTogglesState(true);
        button->getProperties().set(keys::compactChoice, true);

        int edges = 0;
        if (i > 0)
            edges |= juce::Button::ConnectedOnLeft;
        if (i < count - 1)
            edges |= juce::Button::ConnectedOnRight;
        button->setConnectedEdges(edges);

        button->onClick = [this, i] { clicked(i); };
        addAndMakeVisible(*button);
        buttons.push_back(std::move(button));
    }

    if (!independent && !buttons.empty())
        setSelected(0);
}

void ChoiceButtons::clicked(int index)
{
    if (!independent)
    {
        setSelected(index);
        if (attachment != nullptr)
            attachment->setValueAsCompleteGesture(static_cast<float>(index));
    }
    if (onChange)
        onChange(index, buttons[static_cast<size_t>(index)]->getToggleState());
}

void ChoiceButtons::setSelected(int index)
{
    selected = index;
    getProperties().set(keys::choiceValue, index);
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState(static_cast<int>(i) == index, juce::dontSendNotification);
}

void ChoiceButtons::attach(juce::RangedAudioParameter& parameter, const juce::String& cellName)
{
    setLayoutIdentity(*this, parameter.getParameterID(), cellName);
    attachment = std::make_unique<juce::ParameterAttachment>(
        parameter,
        [this](float value) {
            // A value that cannot be placed selects nothing rather than a wrong button.
            setSelected(std::isfinite(value) && std::abs(value) < 1.0e6f ? juce::roundToInt(value) : -1);
        },
        nullptr);
    attachment->sendInitialUpdate();
}

void ChoiceButtons::addKey(const juce::String& key, int buttonIndex)
{
    keys[key] = buttonIndex;
}

std::optional<int> ChoiceButtons::viewValue(const juce::String& key) const
{
    if (const auto found = keys.find(key); found != keys.end())
    {
        const auto index = found->second;
        if (index >= 0 && index < static_cast<int>(buttons.size()))
            return buttons[static_cast<size_t>(index)]->getToggleState() ? 1 : 0;
        return 0;
    }
    if (attachment != nullptr)
        return selected;
    return std::nullopt;
}

void ChoiceButtons::resized()
{
    const auto n = static_cast<int>(buttons.size());
    if (n == 0)
        return;

    const auto width = static_cast<double>(getWidth());
    const auto edge = [&](int i) { return static_cast<int>(std::nearbyint(static_cast<double>(i) * width / n)); };
    for (int i = 0; i < n; ++i)
        buttons[static_cast<size_t>(i)]->setBounds(edge(i), 0, edge(i + 1) - edge(i), getHeight());
}

} // namespace tw
