// The A/B pair in the editor's header: "A | B" switches between the processor's two sound slots
// and the copy button ("A→B" while A is active) copies the active sound onto the other; each is
// one undo step. Like the other bars it keeps no sound state: it refreshes from the processor on
// every change broadcast (every change of the slots broadcasts one: switches, copies, undo, redo
// and restores). Message thread.
#pragma once

#include "kit/ChoiceButtons.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ambient
{

class BaseProcessor;

class CompareBar : public juce::Component, public juce::ChangeListener
{
public:
    explicit CompareBar(BaseProcessor& processor);
    ~CompareBar() override;

    void changeListenerCallback(juce::ChangeBroadcaster*) override { refresh(); }
    void refresh();
    void resized() override;

    // The pair (one stop: the arrow keys switch), then the copy button.
    std::vector<juce::Component*> readingOrder() { return { &slots, &copyButton }; }

    tw::ChoiceButtons& getSlots() { return slots; }
    juce::TextButton& getCopyButton() { return copyButton; }

    // The copy button's text for the active slot: "A→B" or "B→A".
    static juce::String copyText(int activeSlot);

private:
    BaseProcessor& processor;
    tw::ChoiceButtons slots { { "A", "B" }, false };
    juce::TextButton copyButton;

    JUCE_DECLARE_NON_COPYABLE(CompareBar)
};

} // namespace ambient
