/*
 * Runs a row of joined buttons either as a radio group or as independent toggles. In a radio
 * group, clicks and keys both go through setSelected, then write the index to the attached
 * parameter and call onChange; changes from the parameter come back through the attachment into
 * setSelected alone, which notifies nobody, so no loop arises. Independent buttons only report
 * through onChange. The selected index is the shared state that painting, accessibility and
 * viewValue rely on.
 */
#include "ChoiceButtons.h"

#include "ComponentHints.h"
#include "Palette.h"
#include "PropertyAccess.h"

namespace tw
{

namespace
{
class ChoiceGroupAccessibility : public juce::AccessibilityHandler
{
public:
    explicit ChoiceGroupAccessibility(ChoiceButtons& group)
        : juce::AccessibilityHandler(group, juce::AccessibilityRole::group, {}, { std::make_unique<Value>(group) })
    {
    }

private:
    struct Value : juce::AccessibilityTextValueInterface
    {
        explicit Value(ChoiceButtons& g) : group(g) {}

        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override
        {
            // The index can be -1 or lie past the end, as setSelected stores what it is given; the
            // value then reads as empty.
            const auto index = group.getSelected();
            return index >= 0 && index < group.getNumButtons() ? group.getButton(index).getButtonText() : juce::String();
        }
        void setValueAsString(const juce::String&) override {}

        ChoiceButtons& group;
    };
};
} // namespace

ChoiceButtons::ChoiceButtons(const juce::StringArray& names, bool independentButtons)
    : independent(independentButtons)
{
    // One stop for the keyboard, the group; a click leaves the focus where it was, so the arrow
    // keys never move a choice clicked once.
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);

    const auto count = names.size();
    for (int i = 0; i < count; ++i)
    {
        auto button = std::make_unique<juce::TextButton>(names[i]);
        button->setMouseClickGrabsKeyboardFocus(false);
        button->setWantsKeyboardFocus(false);
        // The click flips the button before onClick runs. In a radio group clicked() sets the
        // states again, so a second click on the chosen button leaves it on.
        button->setClickingTogglesState(true);
        setProperty(*button, keys::compactChoice, true);

        // Of three buttons the first joins on its right, the middle one on both sides and the last
        // on its left; a single button joins nowhere.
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

// Clamps to the row, so the arrows stop at the ends instead of wrapping. Landing on the current
// choice makes no edit and no call to onChange.
void ChoiceButtons::chooseFromKeys(int index)
{
    const auto count = static_cast<int>(buttons.size());
    if (independent || count == 0)
        return;
    index = juce::jlimit(0, count - 1, index);
    if (index == selected)
        return;
    // Selection, parameter write and callback go in together, so one key press makes one edit.
    runEdit(runEdits, [this, index] {
        setSelected(index);
        if (attachment != nullptr)
            attachment->setValueAsCompleteGesture(static_cast<float>(index));
        if (onChange)
            onChange(index, true);
    });
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
}

bool ChoiceButtons::keyPressed(const juce::KeyPress& key)
{
    // Keys with a modifier are left for the parents, where they may be shortcuts.
    if (!isEnabled() || key.getModifiers().isAnyModifierKeyDown())
        return false;
    const auto code = key.getKeyCode();
    const auto last = static_cast<int>(buttons.size()) - 1;
    int target = 0;
    // With nothing selected, any arrow picks the first button.
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey)
        target = selected < 0 ? 0 : selected - 1;
    else if (code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey)
        target = selected < 0 ? 0 : selected + 1;
    else if (code == juce::KeyPress::homeKey)
        target = 0;
    else if (code == juce::KeyPress::endKey)
        target = last;
    else
        return false;
    setFocusFromKeys(*this, true);
    // The target may be one step outside the row; chooseFromKeys clamps it. The key counts as
    // handled even when the choice stays, so it does not travel on to a parent.
    chooseFromKeys(target);
    return true;
}

void ChoiceButtons::paintOverChildren(juce::Graphics& g)
{
    // Painted over the children because the buttons fill the whole group and would hide a ring
    // drawn beneath them.
    if (!showsKeyboardFocus(*this, false))
        return;
    const auto bounds = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(juce::Colour(palette::accentAmber));
    g.drawRoundedRectangle(bounds, std::min(4.0f, bounds.getHeight() / 2.0f), 1.2f);
}

std::unique_ptr<juce::AccessibilityHandler> ChoiceButtons::createAccessibilityHandler()
{
    return std::make_unique<ChoiceGroupAccessibility>(*this);
}

void ChoiceButtons::setSelected(int index)
{
    selected = index;
    setProperty(*this, keys::choiceValue, index);
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState(static_cast<int>(i) == index, juce::dontSendNotification);
}

void ChoiceButtons::attach(juce::RangedAudioParameter& parameter, const juce::String& cellName)
{
    setLayoutIdentity(*this, parameter.getParameterID(), cellName);
    // The callback receives the plain value, so 2.0 selects the third button. NaN, infinity and
    // magnitudes from a million up are caught before the conversion to int and clear the row.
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
    // A repeated key replaces the earlier index. The range is not checked here but in viewValue.
    keys[key] = buttonIndex;
}

std::optional<int> ChoiceButtons::viewValue(const juce::String& key) const
{
    // Keys win over the attachment: a known key answers 1 or 0 for its own button, and 0 if its
    // index is outside the row. Any other key gets the selected index, or no value without an
    // attachment.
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
    // Rounds the shared edges, not the widths, so the row fills the width without gaps: three
    // buttons in 100 pixels meet at 33 and 67 and are 33, 34 and 33 wide.
    const auto edge = [&](int i) { return static_cast<int>(std::nearbyint(static_cast<double>(i) * width / n)); };
    for (int i = 0; i < n; ++i)
        buttons[static_cast<size_t>(i)]->setBounds(edge(i), 0, edge(i + 1) - edge(i), getHeight());
}

} // namespace tw
