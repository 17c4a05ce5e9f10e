// The one-line help bar along the bottom of every editor. Every 50 ms it looks at the control
// under the mouse, or at the control the keyboard focused when that changed last, and shows its
// name, its value and a sentence of help; with neither it shows the idle text (the product's
// tagline). It takes no mouse input itself.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

class HelpBar : public juce::Component, private juce::Timer
{
public:
    struct Shown
    {
        juce::String name, text, value;
        bool operator==(const Shown& other) const { return name == other.name && text == other.text && value == other.value; }
    };

    HelpBar();
    ~HelpBar() override;

    void setIdleText(const juce::String& text);
    // Shows a name and a sentence instead of the help for a few seconds, until the next notice,
    // or until the mouse moves to another control.
    void showNotice(const juce::String& name, const juce::String& text, int milliseconds = 5000);
    void setScale(float newScale);

    // What the bar shows for a component under the mouse (null: nothing), given the editor the
    // bar belongs to; the editor itself is never examined.
    static Shown describe(const juce::Component* underMouse, const juce::Component* editor);

    // One tick for the given component under the mouse: true when what is shown changed.
    bool showFor(const juce::Component* underMouse);
    // Which of the two the bar describes: the focused control when the focus moved since the
    // mouse did (or the mouse is outside the editor), else the one under the mouse.
    const juce::Component* subjectFor(const juce::Component* underMouse, const juce::Component* focused);
    const Shown& getShown() const { return shown; }

    // One look at the mouse and the focus, as the bar's own 50 ms timer takes it. An owner that
    // polls on the display's refresh calls takePollsFromOwner once and then poll: the timer stops.
    void poll();
    void takePollsFromOwner() { stopTimer(); }

    void paint(juce::Graphics& g) override;

private:
    void timerCallback() override { poll(); }

    juce::String idleText;
    Shown shown;
    Shown notice;
    juce::uint32 noticeEnds = 0;
    const juce::Component* noticeSubject = nullptr; // compared, never followed
    bool noticeSubjectKnown = false;
    float scale = 1.0f;
    const juce::Component* lastUnderMouse = nullptr; // compared, never followed
    const juce::Component* lastFocused = nullptr;
    bool followFocus = false;
};

} // namespace tw
