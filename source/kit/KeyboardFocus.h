// Keyboard access for the kit's controls: whether a focus ring shows, the editor's focus order,
// the keys every button answers, and what screen readers are told. Focus rings show only when the
// focus came from the keyboard: an editor marks itself when a key moves or uses the focus and
// unmarks itself on a mouse press, so the mouse-driven look never changes. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tw
{

// Runs an edit made from the keyboard; an editor hands in its undoable-edit operation so that
// each key press is one undo step. Empty: the edit just runs.
using EditRunner = std::function<void(const std::function<void()>&)>;
void runEdit(const EditRunner& runner, const std::function<void()>& edit);

// The nearest "twFocusFromKeys" on the way up decides; without one the ring shows, as JUCE's
// controls draw it.
bool focusRingVisible(const juce::Component& component);
// Keyboard focus on the control (or a child of it, with childToo) that a ring should show.
bool showsKeyboardFocus(const juce::Component& component, bool childToo);
// Marks the focus of the window holding `component` as keyboard focus (or not) and repaints the
// focused control when that changes.
void setFocusFromKeys(juce::Component& component, bool fromKeys);

// Space and Return press a button (JUCE's buttons answer Return alone). Shared listener.
void pressOnSpaceAndReturn(juce::Button& button);

// A traverser over an explicit reading order below one root: keyboard focus walks the controls
// that want it, in order and round again; screen readers see every visible entry, focusable or
// not. Below any other parent, and from components no entry stands for (a dialog's fields),
// JUCE's own order applies.
class OrderedFocusTraverser : public juce::ComponentTraverser
{
public:
    using Order = std::function<std::vector<juce::Component*>()>;

    OrderedFocusTraverser(juce::Component& root, Order order, bool keyboard);

    juce::Component* getDefaultComponent(juce::Component* parent) override;
    juce::Component* getNextComponent(juce::Component* current) override;
    juce::Component* getPreviousComponent(juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents(juce::Component* parent) override;

    // The entry that stands for `component`: itself, or the first entry that is a child of one
    // of its ancestors below the root (a knob's text field stands for its knob's dial).
    juce::Component* entryFor(juce::Component* component);
    // The root, or a component inside it that an entry stands for (not a dialog's field, say).
    bool isInOrder(juce::Component* component);

private:
    std::vector<juce::Component*> entries();
    juce::Component* step(juce::Component* current, int direction);

    juce::Component& root;
    Order order;
    bool keyboard;
    std::unique_ptr<juce::ComponentTraverser> fallback;
};

// Posts a spoken announcement to the screen reader; the latest is kept for the editor's tests.
void announce(const juce::String& text);
juce::String lastAnnouncement();

} // namespace tw
