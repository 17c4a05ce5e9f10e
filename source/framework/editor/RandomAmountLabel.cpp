#include "RandomAmountLabel.h"

#include "kit/KeyboardFocus.h"
#include "kit/PaintingPrimitives.h"
#include "kit/Palette.h"

namespace ambient
{

namespace
{
class RandomAmountAccessibility : public juce::AccessibilityHandler
{
public:
    explicit RandomAmountAccessibility(RandomAmountLabel& label)
        : juce::AccessibilityHandler(label, juce::AccessibilityRole::slider, {}, { std::make_unique<Value>(label) })
    {
    }

private:
    struct Value : juce::AccessibilityValueInterface
    {
        explicit Value(RandomAmountLabel& l) : label(l) {}

        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return label.getAmount ? 100.0 * label.getAmount() : 0.0; }
        void setValue(double percent) override { label.setAmountFromReader(static_cast<float>(percent / 100.0)); }
        juce::String getCurrentValueAsString() const override { return label.getText(); }
        void setValueAsString(const juce::String& text) override
        {
            label.setText(text, juce::sendNotificationSync); // the random bar reads typed text as the label's
        }
        AccessibleValueRange getRange() const override { return { { 0.0, 100.0 }, 1.0 }; }

        RandomAmountLabel& label;
    };
};
} // namespace

RandomAmountLabel::RandomAmountLabel()
{
    setMouseClickGrabsKeyboardFocus(false);
}

void RandomAmountLabel::setAmountFromReader(float amount)
{
    if (setAmount)
        setAmount(juce::jlimit(0.0f, 1.0f, amount));
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
}

bool RandomAmountLabel::keyPressed(const juce::KeyPress& key)
{
    if (!isEnabled() || key.getModifiers().isAnyModifierKeyDown() || !getAmount)
        return false;
    const auto code = key.getKeyCode();
    const auto now = getAmount();
    float next = now;
    if (code == juce::KeyPress::returnKey)
    {
        tw::setFocusFromKeys(*this, true);
        editingFromKeys = true;
        showEditor();
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        next = now + 0.01f;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        next = now - 0.01f;
    else if (code == juce::KeyPress::pageUpKey)
        next = now + 0.1f;
    else if (code == juce::KeyPress::pageDownKey)
        next = now - 0.1f;
    else if (code == juce::KeyPress::homeKey)
        next = 0.0f;
    else if (code == juce::KeyPress::endKey)
        next = 1.0f;
    else
        return false;
    tw::setFocusFromKeys(*this, true);
    // Whole percent, as the label shows it.
    setAmountFromReader(static_cast<float>(juce::roundToInt(next * 100.0f)) / 100.0f);
    return true;
}

void RandomAmountLabel::editorAboutToBeHidden(juce::TextEditor*)
{
    if (!editingFromKeys)
        return;
    editingFromKeys = false;
    juce::MessageManager::callAsync([label = juce::Component::SafePointer<RandomAmountLabel>(this)] {
        if (label != nullptr)
            label->grabKeyboardFocus();
    });
}

void RandomAmountLabel::paint(juce::Graphics& g)
{
    juce::Label::paint(g);
    if (!isBeingEdited() && tw::showsKeyboardFocus(*this, false))
        tw::drawFocusRing(g, getLocalBounds().toFloat());
}

std::unique_ptr<juce::AccessibilityHandler> RandomAmountLabel::createAccessibilityHandler()
{
    return std::make_unique<RandomAmountAccessibility>(*this);
}

} // namespace ambient
