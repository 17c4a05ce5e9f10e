/*
 * Turns keys, vertical drags, wheel moves and screen-reader input into changes of an amount the
 * label does not store. The current value comes from getAmount; keys, drag and wheel go through
 * stepTo, which rounds, and then setAmountFromReader, which limits the value, passes it to
 * setAmount and announces it. Typed text goes another way: the label's own field opens, and the
 * owner acts on the text change.
 */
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
        // Readers work in percent, the callbacks in fractions: 0.3 is reported as 30, and a
        // reader's 45 goes back as 0.45. Until getAmount is set the value is 0.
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
    // Sent after setAmount, so an owner that renews the text there has it in place when the reader
    // asks for it.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
}

bool RandomAmountLabel::keyPressed(const juce::KeyPress& key)
{
    // A key refused here, such as Shift+Up, travels on to the parent.
    if (!isEnabled() || key.getModifiers().isAnyModifierKeyDown() || !getAmount)
        return false;
    const auto code = key.getKeyCode();
    const auto now = getAmount();
    float next = now;
    if (code == juce::KeyPress::returnKey)
    {
        tw::setFocusFromKeys(*this, true);
        // Lets editorAboutToBeHidden know that the focus has to come back to the label.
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
    stepTo(next);
    return true;
}

// Whole percent, as the label shows it.
void RandomAmountLabel::stepTo(float amount)
{
    // From 0.304 a step up gives 0.314, which rounds to 31 and is set as 0.31; steps past an end
    // stop at 0 or 1.
    setAmountFromReader(static_cast<float>(juce::roundToInt(juce::jlimit(0.0f, 1.0f, amount) * 100.0f)) / 100.0f);
}

void RandomAmountLabel::mouseDown(const juce::MouseEvent& e)
{
    dragged = false;
    // Drags are measured from this amount, not from the last step, so rounding errors do not add
    // up.
    dragStartAmount = getAmount ? getAmount() : 0.0f;
    if (isBeingEdited())
        juce::Label::mouseDown(e);
}

void RandomAmountLabel::mouseDrag(const juce::MouseEvent& e)
{
    // The 3 px threshold holds only until the drag starts; after that the pointer can return to
    // its start and restore the amount.
    if (isBeingEdited() || !isEnabled() || !getAmount || (!dragged && std::abs(e.getDistanceFromDragStartY()) < 3))
        return;
    dragged = true;
    // Upward distance is negative: 20 px up from 0.30 gives 0.30 + 0.10 = 0.40.
    stepTo(dragStartAmount - static_cast<float>(e.getDistanceFromDragStartY()) / 200.0f);
}

void RandomAmountLabel::mouseUp(const juce::MouseEvent& e)
{
    // Only a plain left click opens the field; `dragged` is cleared after this test, as it tells a
    // drag's release from a click.
    if (!dragged && isEnabled() && !isBeingEdited() && e.mods.isLeftButtonDown() && !e.mods.isAnyModifierKeyDown()
        && e.mouseWasClicked())
        showEditor();
    dragged = false;
}

void RandomAmountLabel::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The larger axis decides the direction. Its size does not matter: one event is one percent,
    // and a reversed wheel flips the sign.
    const auto delta = std::abs(wheel.deltaY) >= std::abs(wheel.deltaX) ? wheel.deltaY : -wheel.deltaX;
    if (isBeingEdited() || !isEnabled() || !getAmount || delta == 0.0f)
        return juce::Label::mouseWheelMove(e, wheel);
    stepTo(getAmount() + (delta > 0.0f ? 0.01f : -0.01f) * (wheel.isReversed ? -1.0f : 1.0f));
}

void RandomAmountLabel::editorAboutToBeHidden(juce::TextEditor*)
{
    if (!editingFromKeys)
        return;
    editingFromKeys = false;
    // The field still exists at this point, so the focus is taken once it has gone; the label
    // itself may be deleted by then.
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
