// The product's editor on the display as a user sees it, for the manual's pictures: a fresh
// processor that has played a burst of noise (so the tail view shows a measured tail), its editor
// in a window of its own, clicks that enter through the window as a mouse's do, open menus found
// on the desktop, and the editor's regions (header, sections, help bar) to cut pictures to.
// Message thread only.
#pragma once

#include "product/Halcyra.h"
#include "product/HalcyraEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace manual
{

// Runs the message loop for `milliseconds`.
void pumpMessages(int milliseconds);

class Stage
{
public:
    explicit Stage(float scale);
    ~Stage();

    halcyra::Halcyra& getProcessor() { return processor; }
    halcyra::Editor& getEditor() { return *editor; }

    void setPlain(const char* id, float value);
    void setVaryRange(const char* id, float range);
    // Half a second of noise, then `seconds` of its tail, through the processor (prepared on
    // the first call).
    void playBurst(double seconds);
    void playSilence(double seconds);
    // Lets the editor's refresh, the knobs and the tail view catch up with the sound.
    void settle() { pumpMessages(150); }

    // A left (or right) click at the centre of `target`, through the editor's window.
    void click(juce::Component& target, bool rightButton = false);
    // The first child of that name and type anywhere below the editor.
    juce::Button* findButton(const juce::String& name) const;
    template <typename T>
    T* findFirst() const { return findFirstBelow<T>(*editor); }

    // The window's keyboard focus, as a user's first click on the window gives it; false when
    // the display never gave it.
    bool focusWindow();
    // Tab presses until `target` holds the keyboard focus; false when the walk never reached it.
    bool tabTo(juce::Component& target);

    // The open popup menu's window, or null.
    juce::Component* openMenu() const;
    void closeMenusAndDialogs();

    juce::Image picture() const;
    // The editor with the open menu drawn where it shows.
    juce::Image pictureWithMenu(juce::Component& menu) const;

    juce::Rectangle<int> headerArea() const;
    juce::Rectangle<int> helpBarArea() const;
    // A section panel of the layout ("decay-section", "space", ...), with a margin round it.
    juce::Rectangle<int> sectionArea(const juce::String& id) const;

private:
    template <typename T>
    static T* findFirstBelow(juce::Component& root)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* match = dynamic_cast<T*>(child))
                return match;
            if (auto* deeper = findFirstBelow<T>(*child))
                return deeper;
        }
        return nullptr;
    }

    void sendMouse(juce::Component& target, juce::ModifierKeys mods);

    halcyra::Halcyra processor;
    std::unique_ptr<halcyra::Editor> editor;
    void play(double noiseSeconds, double silentSeconds);

    bool prepared = false;
    juce::int64 eventTime = 0;
};

} // namespace manual
