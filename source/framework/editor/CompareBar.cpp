/*
 * Shows which of two sound slots is active and offers a button that copies it over the other.
 * Clicks go straight to the processor, and refresh() reads the active slot back from there, so the
 * processor's state decides what the bar shows. The bar listens for the processor's changes from
 * construction until destruction.
 */
#include "CompareBar.h"
#include "HeaderGeometry.h"

#include "framework/processor/BaseProcessor.h"
#include "kit/HelpTexts.h"
#include "kit/KeyboardFocus.h"
#include "kit/PropertyAccess.h"

namespace ambient
{

namespace
{
juce::String slotName(int slot)
{
    return slot == BaseProcessor::slotB ? "B" : "A";
}
} // namespace

juce::String CompareBar::copyText(int activeSlot)
{
    // 1 - activeSlot gives the other slot only for 0 and 1. The escaped bytes go through
    // CharPointer_UTF8 because juce::String takes a plain char pointer as ASCII.
    return slotName(activeSlot) + juce::String(juce::CharPointer_UTF8("\xe2\x86\x92")) + slotName(1 - activeSlot);
}

CompareBar::CompareBar(BaseProcessor& owner) : processor(owner)
{
    addAndMakeVisible(slots);
    addAndMakeVisible(copyButton);
    slots.setName("compare");
    copyButton.setName("copy");
    slots.onChange = [this](int index, bool) { processor.selectSlot(index); };
    // A click leaves the keyboard where it was, as the other header buttons do.
    copyButton.setMouseClickGrabsKeyboardFocus(false);
    tw::setProperty(copyButton, tw::keys::compactChoice, true); // narrow margins: the text fills it
    tw::setProperty(copyButton, tw::keys::verbatimText, true);  // two capitals, not a word
    tw::pressOnSpaceAndReturn(copyButton);
    copyButton.onClick = [this] { processor.copyActiveSlotToOther(); };

    tw::setHelp(slots, "A/B compare",
                "Switch between two sounds, A and B: both are kept with the project (arrow keys switch)");
    processor.addChangeListener(this);
    // Sets the button's first text and help without waiting for a change message.
    refresh();
}

CompareBar::~CompareBar()
{
    // The processor holds a plain pointer to this listener, which must not outlive the bar.
    processor.removeChangeListener(this);
}

void CompareBar::refresh()
{
    const auto active = processor.getActiveSlot();
    // Compared first, so that unrelated processor changes don't announce a new value to screen
    // readers.
    if (slots.getSelected() != active)
    {
        slots.setSelected(active);
        // JUCE returns null here while the component has no accessibility handler.
        if (auto* handler = slots.getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
    }
    // The text depends on the active slot alone, so an unchanged text means the help is still
    // right too.
    const auto text = copyText(active);
    if (copyButton.getButtonText() != text)
    {
        copyButton.setButtonText(text);
        const auto from = slotName(active), to = slotName(1 - active);
        tw::setHelp(copyButton, "Copy " + from + " to " + to, "Make " + to + " the same sound as " + from + " (undo takes it back)");
    }
}

void CompareBar::resized()
{
    const auto parts = arrangeCompareBar(getWidth(), getHeight());
    slots.setBounds(parts.slots);
    copyButton.setBounds(parts.copy);
}

} // namespace ambient
