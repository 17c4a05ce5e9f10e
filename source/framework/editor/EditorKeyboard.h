// The editor's keyboard: Tab and Shift+Tab walk the controls in the editor's reading order and
// round again (the focus never leaves the editor for the host), Ctrl+Z undoes, Ctrl+Shift+Z and
// Ctrl+Y redo from anywhere in the editor. A mouse press anywhere takes the focus back from the
// controls and hides the focus rings; a key that moves or uses the focus shows them. Screen
// readers walk the same order, views that take no focus included. Message thread.
#pragma once

#include "kit/KeyboardFocus.h"

namespace ambient
{

class BaseProcessor;

class EditorKeyboard : private juce::MouseListener
{
public:
    using Order = tw::OrderedFocusTraverser::Order;

    EditorKeyboard(juce::Component& editor, BaseProcessor& processor, Order readingOrder);
    ~EditorKeyboard() override;

    // The editor's keyPressed: true when the key was the editor's.
    bool keyPressed(const juce::KeyPress& key);

    std::unique_ptr<juce::ComponentTraverser> keyboardTraverser();
    std::unique_ptr<juce::ComponentTraverser> readingTraverser();

    // Moves the keyboard focus to the next (+1) or previous (-1) control.
    void moveFocus(int direction);

    // The editor itself got the focus, not from a click: a window that regains the focus hands
    // it to the editor (X11 may do so at any pointer move). The control the keyboard was on, if
    // the mouse has not been used since, takes it back, so the user keeps their place.
    void editorGainedFocus();

private:
    void mouseDown(const juce::MouseEvent& e) override;

    juce::Component& editor;
    BaseProcessor& processor;
    Order order;
    juce::Component::SafePointer<juce::Component> keyboardPlace;
};

} // namespace ambient
