#include "VarySlider.h"

#include "PropertyKeys.h"

namespace tw
{

namespace
{
float finiteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}
} // namespace

VarySlider::VarySlider() = default;

float VarySlider::currentRange() const
{
    return canVary() ? juce::jlimit(0.0f, 0.5f, finiteOrZero(getRange())) : 0.0f;
}

juce::String VarySlider::rangeText() const
{
    return juce::String::fromUTF8("Vary \xc2\xb1") + juce::String(juce::roundToInt(100.0f * currentRange())) + " %";
}

void VarySlider::showRange(float range)
{
    getProperties().set(keys::varyRange, static_cast<double>(range));
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void VarySlider::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isAltDown() && canVary() && isEnabled())
    {
        rangeDrag = true;
        dragStartRange = currentRange();
        dragStartY = e.position.y;
        if (onRangeEditStart)
            onRangeEditStart();
        repaint();
        return;
    }
    juce::Slider::mouseDown(e);
}

void VarySlider::mouseDrag(const juce::MouseEvent& e)
{
    if (rangeDrag)
    {
        const auto fineness = e.mods.isShiftDown() ? 0.2f : 1.0f;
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
    if (e.mods.isAltDown() && canVary())
    {
        if (onRangeEditStart)
            onRangeEditStart();
        setRange(0.0f);
        getProperties().set(keys::varyRange, 0.0);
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

    const auto range = finiteOrZero(getRange());
    const auto live = getLiveOffset ? finiteOrZero(getLiveOffset()) : 0.0f;
    auto& shown = getProperties();
    const auto shownRange = static_cast<float>(static_cast<double>(shown.getWithDefault(keys::varyRange, 0.0)));
    const auto shownLive = static_cast<float>(static_cast<double>(shown.getWithDefault(keys::varyLive, 0.0)));
    if (range == shownRange && live == shownLive)
        return;

    shown.set(keys::varyRange, static_cast<double>(range));
    shown.set(keys::varyLive, static_cast<double>(live));
    repaint();
}

} // namespace tw
