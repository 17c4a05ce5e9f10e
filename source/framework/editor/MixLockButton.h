// The padlock in the Mix knob's cell: while it is closed, programs, presets, Random, A/B switches
// and undo of those leave the mix where it is (the processor's mix lock). A toggle for the mouse,
// the keyboard (Space, Return) and screen readers; it follows the lock when a restored state or
// the knob's menu changes it. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace ambient
{

class BaseProcessor;

class MixLockButton : public juce::Button, public juce::ChangeListener
{
public:
    explicit MixLockButton(BaseProcessor& processor);
    ~MixLockButton() override;

    void changeListenerCallback(juce::ChangeBroadcaster*) override { refresh(); }
    void refresh();
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    static const juce::String helpName, helpLocked, helpUnlocked;

private:
    BaseProcessor& processor;
    std::optional<bool> shownLocked; // what the toggle and the help say
};

} // namespace ambient
