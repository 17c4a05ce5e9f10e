#include "EditorKeyboard.h"

#include "framework/processor/BaseProcessor.h"

namespace ambient
{

EditorKeyboard::EditorKeyboard(juce::Component& editorComponent, BaseProcessor& owner, Order readingOrder)
    : editor(editorComponent), processor(owner), order(std::move(readingOrder))
{
    editor.addMouseListener(this, true);
}

EditorKeyboard::~EditorKeyboard()
{
    editor.removeMouseListener(this);
}

std::unique_ptr<juce::ComponentTraverser> EditorKeyboard::keyboardTraverser()
{
    return std::make_unique<tw::OrderedFocusTraverser>(editor, order, true);
}

std::unique_ptr<juce::ComponentTraverser> EditorKeyboard::readingTraverser()
{
    return std::make_unique<tw::OrderedFocusTraverser>(editor, order, false);
}

void EditorKeyboard::moveFocus(int direction)
{
    auto* current = juce::Component::getCurrentlyFocusedComponent();
    if (current == nullptr || (current != &editor && !editor.isParentOf(current)))
        current = &editor;
    tw::OrderedFocusTraverser traverser(editor, order, true);
    auto* next = direction > 0 ? traverser.getNextComponent(current) : traverser.getPreviousComponent(current);
    tw::setFocusFromKeys(editor, true);
    keyboardPlace = next;
    if (next != nullptr)
        next->grabKeyboardFocus();
}

void EditorKeyboard::editorGainedFocus()
{
    if (keyboardPlace == nullptr)
        return;
    juce::MessageManager::callAsync([place = keyboardPlace, self = juce::Component::SafePointer<juce::Component>(&editor)] {
        if (place != nullptr && self != nullptr && self->hasKeyboardFocus(false) && place->isShowing() && place->isEnabled())
            place->grabKeyboardFocus();
    });
}

bool EditorKeyboard::keyPressed(const juce::KeyPress& key)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    const auto mods = key.getModifiers();

    if (key.getKeyCode() == KeyPress::tabKey && !mods.isCommandDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        // Inside a dialog, Tab is the dialog's.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != nullptr && !tw::OrderedFocusTraverser(editor, order, true).isInOrder(focused))
            return false;
        moveFocus(mods.isShiftDown() ? -1 : +1);
        return true;
    }
    if (key == KeyPress('z', ModifierKeys::commandModifier, 0))
    {
        processor.undo();
        tw::announce("Undo");
        return true;
    }
    if (key == KeyPress('z', ModifierKeys::commandModifier | ModifierKeys::shiftModifier, 0)
        || key == KeyPress('y', ModifierKeys::commandModifier, 0))
    {
        processor.redo();
        tw::announce("Redo");
        return true;
    }
    return false;
}

// A press anywhere is the mouse's: rings go, and a control the keyboard had focused gives the
// focus back to the editor, so keys never act on a control the user has since left with the
// mouse. The control pressed keeps it (a knob just clicked takes the arrows; buttons never take
// it from a click), and so do text fields: a click on a value pill opens one for the typing.
void EditorKeyboard::mouseDown(const juce::MouseEvent& e)
{
    tw::setFocusFromKeys(editor, false);
    keyboardPlace = nullptr;
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || focused == &editor || !editor.isParentOf(focused))
        return;
    if (focused == e.originalComponent || focused->isParentOf(e.originalComponent))
    {
        keyboardPlace = focused; // kept when the window's focus comes back (X11 sends it again on its own)
        return;
    }
    tw::OrderedFocusTraverser traverser(editor, order, true);
    if (traverser.entryFor(focused) == focused)
        editor.grabKeyboardFocus();
}

} // namespace ambient
