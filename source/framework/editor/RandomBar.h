// The random bar in the editor's header: undo, redo, "Random", the Random amount (a slider, or
// in layout-driven editors an editable label) and the Vary rate. It keeps no sound state: it
// refreshes from the processor on every change broadcast and four times a second, which keeps
// the undo button right even for edits that broadcast nothing. Message thread.
#pragma once

#include <optional>

#include "RandomAmountLabel.h"
#include "kit/ChoiceBox.h"
#include "kit/IconButton.h"

namespace ambient
{

class BaseProcessor;

class RandomBar : public juce::Component, public juce::ChangeListener, private juce::Timer
{
public:
    explicit RandomBar(BaseProcessor& processor);
    ~RandomBar() override;

    void changeListenerCallback(juce::ChangeBroadcaster*) override { refresh(); }

    // Switches, once and for good, to the arrangement of layout-driven editors: the rate box and
    // an editable amount label instead of the slider.
    void useLayout();

    void refresh();
    // The owner polls refresh every 250 ms on the display's refresh instead: the timer stops.
    void takePollsFromOwner() { stopTimer(); }
    void resized() override;

    // The bar's controls as the keyboard and screen readers walk them: the Vary rate, undo, redo,
    // Random and the amount.
    std::vector<juce::Component*> readingOrder();

private:
    void timerCallback() override { refresh(); }
    void rateChosen();
    void takeTypedAmount();

    BaseProcessor& processor;
    tw::IconButton undoButton { "undo", tw::IconKind::undo };
    tw::IconButton redoButton { "redo", tw::IconKind::redo };
    juce::TextButton randomButton { "Random" };
    juce::Slider amountSlider; // a linear bar with its value written across it
    RandomAmountLabel amountLabel;
    tw::ChoiceBox rateBox;
    bool layoutMode = false;

    JUCE_DECLARE_NON_COPYABLE(RandomBar)
};

// The Random amount typed into the label: a number of percent (a "%" after it allowed, a decimal
// comma read as a point) as a fraction, clamped to 0..1; nothing when the text is no such number.
std::optional<float> amountFromText(const juce::String& text);

} // namespace ambient
