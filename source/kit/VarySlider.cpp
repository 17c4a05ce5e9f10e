/*
 * Gives a JUCE slider a second number, the Vary range from 0 to 0.5, next to its value. Keys and
 * accessibility change the value through setValueAsEdit, while plain mouse gestures go to
 * juce::Slider. Range changes, by Alt with keys or mouse or by a drag armed beforehand, run
 * between onRangeEditStart and onRangeEditEnd. The range shown is a copy in the component's
 * properties, written with each change and brought up to date by timerCallback, so the properties
 * also serve as the record of what is on screen.
 */
#include "VarySlider.h"

#include "ContextMenuKey.h"
#include "PropertyAccess.h"

namespace tw
{

namespace
{
// jlimit lets NaN through, since its comparisons with NaN are false, so values from the callbacks
// pass here first.
float finiteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// The nearest accessible title and description on the way up: a knob carries them for its dial.
juce::String nearestTitle(const juce::Component& c)
{
    for (auto* level = &c; level != nullptr; level = level->getParentComponent())
        if (level->getTitle().isNotEmpty())
            return level->getTitle();
    return c.getName();
}

// Stops at the first component with a title, even if its description is empty, so that title and
// description come from the same component.
juce::String nearestDescription(const juce::Component& c)
{
    for (auto* level = &c; level != nullptr; level = level->getParentComponent())
        if (level->getTitle().isNotEmpty())
            return level->getDescription();
    return {};
}

// Reads the slider live and sends changes through setValueAsEdit, so that assistive technology
// makes the same kind of edit as the keys do.
class VarySliderAccessibility : public juce::AccessibilityHandler
{
public:
    explicit VarySliderAccessibility(VarySlider& s)
        : juce::AccessibilityHandler(s, juce::AccessibilityRole::slider, {}, { std::make_unique<Value>(s) }), slider(s)
    {
    }

    juce::String getTitle() const override { return nearestTitle(slider); }
    juce::String getDescription() const override { return nearestDescription(slider); }

private:
    struct Value : juce::AccessibilityValueInterface
    {
        explicit Value(VarySlider& s) : slider(s) {}

        bool isReadOnly() const override { return !slider.isEnabled(); }
        double getCurrentValue() const override { return slider.getValue(); }
        void setValue(double newValue) override { slider.setValueAsEdit(newValue); }
        juce::String getCurrentValueAsString() const override { return slider.spokenValueText(); }
        void setValueAsString(const juce::String& text) override { slider.setValueAsEdit(slider.getValueFromText(text)); }
        AccessibleValueRange getRange() const override
        {
            // A continuous slider reports a hundredth of its span as its step: 0.02 for a span of
            // 0 to 2.
            const auto interval = slider.getInterval() > 0.0 ? slider.getInterval() : (slider.getMaximum() - slider.getMinimum()) / 100.0;
            return { { slider.getMinimum(), slider.getMaximum() }, interval };
        }

        VarySlider& slider;
    };

    VarySlider& slider;
};
} // namespace

VarySlider::VarySlider()
{
    // A click takes the focus (the editor shows no ring for it), so the arrow keys then move
    // the knob the user touched last.
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(true);
}

// The range as the edits use it: finite, within 0 to 0.5, and 0 when the knob cannot vary.
float VarySlider::currentRange() const
{
    return canVary() ? juce::jlimit(0.0f, 0.5f, finiteOrZero(getRange())) : 0.0f;
}

juce::String VarySlider::rangeText() const
{
    return rangeTextFor(currentRange());
}

// A range of 0.25 reads "Vary ±25 %".
juce::String VarySlider::rangeTextFor(float range)
{
    return juce::String::fromUTF8("Vary \xc2\xb1") + juce::String(juce::roundToInt(100.0f * range)) + " %";
}

juce::String VarySlider::spokenValueText()
{
    const auto text = getTextFromValue(getValue());
    // A knob without a Vary range speaks its value alone.
    return currentRange() > 0.0005f ? text + ", " + rangeText() : text;
}

void VarySlider::valueSpoken()
{
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
}

void VarySlider::setValueAsEdit(double newValue)
{
    // A value that equals the current one after clamping is dropped, so a key pressed at the end
    // of the scale starts no empty edit.
    if (!isEnabled() || !std::isfinite(newValue) || juce::jlimit(getMinimum(), getMaximum(), newValue) == getValue())
        return;
    runEdit(runEdits, [this, newValue] {
        // The guard sends the drag start now and the drag end when it goes out of scope. The
        // notification has to be synchronous, so that listeners get the new value between the two.
        const juce::Slider::ScopedDragNotification gesture(*this);
        setValue(newValue, juce::sendNotificationSync);
    });
}

void VarySlider::changeRangeBy(float delta)
{
    // The sum may leave the limits, as setRangeAsEdit clamps it: 0.45 + 0.1 becomes 0.5.
    setRangeAsEdit(currentRange() + delta);
}

void VarySlider::setRangeAsEdit(float newRange)
{
    if (!canVary() || !isEnabled() || !std::isfinite(newRange))
        return;
    const auto range = juce::jlimit(0.0f, 0.5f, newRange);
    // Checked before the edit starts, so a key at either limit leaves no empty edit behind.
    if (range == currentRange())
        return;
    // The range edit's own start and end make it one undo step, as an Alt+drag does.
    if (onRangeEditStart)
        onRangeEditStart();
    setRange(range);
    showRange(range);
    if (onRangeEditEnd)
        onRangeEditEnd();
    valueSpoken();
}

// Steps are fractions of the slider's length, not of its value, so they feel even on a skewed
// scale: arrows move 1 %, with Shift 0.1 %, and the page keys 10 %. Home goes to the double-click
// value, not to the minimum. A handled key returns true even when the value cannot move, which
// keeps it from the parents.
bool VarySlider::keyChangesValue(const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto fine = key.getModifiers().isShiftDown();
    double step = 0.0;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        step = fine ? 0.001 : 0.01;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        step = fine ? -0.001 : -0.01;
    else if (code == juce::KeyPress::pageUpKey)
        step = 0.1;
    else if (code == juce::KeyPress::pageDownKey)
        step = -0.1;
    else if (code == juce::KeyPress::homeKey)
        return setValueAsEdit(getDoubleClickReturnValue()), true;
    else if (code == juce::KeyPress::endKey)
        return setValueAsEdit(getMaximum()), true;
    else
        return false;

    const auto current = getValue();
    // On a linear scale of 0 to 4 with interval 1, Up at 2 gives 0.51 and thus 2.04. That is less
    // than half an interval away and would snap back to 2, so the target becomes 3.
    const auto proportion = juce::jlimit(0.0, 1.0, valueToProportionOfLength(current) + step);
    auto target = proportionOfLengthToValue(proportion);
    // A step smaller than the parameter's own interval still moves by one interval.
    if (getInterval() > 0.0 && std::abs(target - current) < 0.5 * getInterval())
        target = juce::jlimit(getMinimum(), getMaximum(), current + (step > 0.0 ? getInterval() : -getInterval()));
    setValueAsEdit(target);
    return true;
}

// Shift makes no finer step here, and Home and End are left unhandled.
bool VarySlider::keyChangesRange(const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    float delta = 0.0f;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        delta = 0.01f;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        delta = -0.01f;
    else if (code == juce::KeyPress::pageUpKey)
        delta = 0.1f;
    else if (code == juce::KeyPress::pageDownKey)
        delta = -0.1f;
    else
        return false;
    changeRangeBy(delta);
    return true;
}

// Makes the next press a range drag without Alt. The knob stays armed until that drag starts, a
// popup-menu press comes or Escape is pressed.
void VarySlider::armRangeDrag()
{
    if (!canVary() || !isEnabled())
        return;
    rangeDragArmed = true;
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

bool VarySlider::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Tested before isEnabled, so a disabled knob does not refuse its menu here.
    if (isContextMenuKey(key) && onContextMenu)
    {
        setFocusFromKeys(*this, true);
        onContextMenu(std::nullopt);
        return true;
    }
    // Escape is taken only while a drag is armed; otherwise it is left for others to use.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && rangeDragArmed)
    {
        rangeDragArmed = false;
        setMouseCursor(juce::MouseCursor::NormalCursor);
        return true;
    }
    if (!isEnabled() || mods.isCommandDown() || mods.isCtrlDown())
        return false; // Ctrl+Z and the like are the editor's
    setFocusFromKeys(*this, true);

    if (key.getKeyCode() == juce::KeyPress::returnKey && !mods.isAnyModifierKeyDown())
    {
        if (!onReturnKey)
            return false;
        onReturnKey();
        return true;
    }
    // With Alt held the value stays put, even on a knob that cannot vary: the key is then passed
    // on.
    if (mods.isAltDown())
        return canVary() && keyChangesRange(key);
    return keyChangesValue(key);
}

// The context-menu key reaches components only as a key state.
bool VarySlider::keyStateChanged(bool isKeyDown)
{
    const auto down = isKeyDown && isContextMenuKeyDown();
    const auto pressed = down && !menuKeyWasDown;
    // Remembered before the early return, so that a held key opens the menu once and its release
    // is noted even when no menu is set.
    menuKeyWasDown = down;
    if (!pressed || !onContextMenu)
        return false;
    setFocusFromKeys(*this, true);
    onContextMenu(std::nullopt);
    return true;
}

void VarySlider::focusGained(FocusChangeType)
{
    repaint();
}

void VarySlider::focusLost(FocusChangeType)
{
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> VarySlider::createAccessibilityHandler()
{
    return std::make_unique<VarySliderAccessibility>(*this);
}

// Puts the range where the drawing reads it at once, without waiting for the next timerCallback.
void VarySlider::showRange(float range)
{
    setProperty(*this, keys::varyRange, static_cast<double>(range));
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

// Keeps the range and height at the press, from which mouseDrag works out each new range, so
// rounding does not add up over a long drag.
void VarySlider::startRangeDrag(const juce::MouseEvent& e)
{
    rangeDrag = true;
    dragStartRange = currentRange();
    dragStartY = e.position.y;
    if (onRangeEditStart)
        onRangeEditStart();
    repaint();
}

void VarySlider::mouseDown(const juce::MouseEvent& e)
{
    // Comes before the Alt test, so a popup-menu press with Alt held opens the menu instead of
    // starting a drag.
    if (e.mods.isPopupMenu())
    {
        rangeDragArmed = false;
        setMouseCursor(juce::MouseCursor::NormalCursor);
        if (onContextMenu)
            return onContextMenu(e.getScreenPosition());
    }
    if ((e.mods.isAltDown() || rangeDragArmed) && canVary() && isEnabled())
    {
        rangeDragArmed = false;
        setMouseCursor(juce::MouseCursor::NormalCursor);
        return startRangeDrag(e);
    }
    juce::Slider::mouseDown(e);
}

void VarySlider::mouseDrag(const juce::MouseEvent& e)
{
    if (rangeDrag)
    {
        const auto fineness = e.mods.isShiftDown() ? 0.2f : 1.0f;
        // Upwards is more, 400 units for a change of 1. From 0.1, a drag of 80 up gives 0.3, or
        // 0.14 with Shift.
        const auto range = juce::jlimit(0.0f, 0.5f, dragStartRange + (dragStartY - e.position.y) / 400.0f * fineness);
        setRange(range);
        showRange(range);
        return;
    }
    if (isEnabled())
        juce::Slider::mouseDrag(e);
}

void VarySlider::mouseUp(const juce::MouseEvent& e)
{
    if (rangeDrag)
    {
        // juce::Slider never saw the press that began a range drag, so it is not given the release
        // either.
        rangeDrag = false;
        if (onRangeEditEnd)
            onRangeEditEnd();
        repaint();
        if (auto* parent = getParentComponent())
            parent->repaint();
        return;
    }
    juce::Slider::mouseUp(e);
}

void VarySlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    // With Alt only the range is reset; the slider's own handler, which resets the value, is not
    // called.
    if (e.mods.isAltDown() && canVary())
    {
        if (onRangeEditStart)
            onRangeEditStart();
        setRange(0.0f);
        setProperty(*this, keys::varyRange, 0.0);
        if (onRangeEditEnd)
            onRangeEditEnd();
        repaint();
        return;
    }
    if (isEnabled())
        juce::Slider::mouseDoubleClick(e);
}

void VarySlider::timerCallback()
{
    if (!canVary())
        return;

    // NaN never equals itself, so without finiteOrZero a bad reading would repaint on every tick.
    const auto range = finiteOrZero(getRange());
    const auto live = getLiveOffset ? finiteOrZero(getLiveOffset()) : 0.0f;
    auto& shown = getProperties();
    // The properties hold doubles made from floats; converting back is exact, so comparing with ==
    // finds real changes only.
    const auto shownRange = static_cast<float>(getProperty(shown, keys::varyRange, 0.0));
    const auto shownLive = static_cast<float>(getProperty(shown, keys::varyLive, 0.0));
    if (range == shownRange && live == shownLive)
        return;

    setProperty(shown, keys::varyRange, static_cast<double>(range));
    setProperty(shown, keys::varyLive, static_cast<double>(live));
    repaint();
}

} // namespace tw
