#include "KnobValueEntry.h"

#include "kit/Fonts.h"
#include "kit/HelpTexts.h"
#include "kit/Palette.h"

namespace ambient
{

KnobValueEntry::KnobValueEntry(std::function<juce::String()> textNow, std::function<void(const juce::String&)> applyText)
    : currentText(std::move(textNow)), apply(std::move(applyText))
{
    setMouseCursor(juce::MouseCursor::IBeamCursor);
    setMouseClickGrabsKeyboardFocus(false); // the field takes it, once open
    setWantsKeyboardFocus(false);
    outsidePresses.onPress = [this](const juce::MouseEvent& e) {
        if (field != nullptr && !getScreenBounds().contains(e.getScreenPosition()))
            close(false);
    };
}

KnobValueEntry::~KnobValueEntry()
{
    juce::Desktop::getInstance().removeGlobalMouseListener(&outsidePresses);
    if (field != nullptr)
        field->onFocusLost = nullptr; // losing focus to our own destruction is no cancel to handle
    field.reset();
}

void KnobValueEntry::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && !e.mods.isAnyModifierKeyDown())
        open();
}

void KnobValueEntry::open(bool fromKeyboard)
{
    if (field != nullptr || !isEnabled())
        return;
    focusAfterClose = fromKeyboard ? juce::Component::getCurrentlyFocusedComponent() : nullptr;

    field = std::make_unique<juce::TextEditor>("value");
    field->setFont(tw::monoFont(textHeight, true));
    field->setJustification(juce::Justification::centred);
    field->setIndents(0, 0);
    field->setBorder({});
    field->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xFF0C0D10));
    field->setColour(juce::TextEditor::textColourId, juce::Colour(tw::palette::cream));
    field->setColour(juce::TextEditor::outlineColourId, juce::Colour(tw::palette::accentAmber));
    field->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(tw::palette::accentAmber));
    field->setSelectAllWhenFocused(true);
    field->setText(currentText ? currentText() : juce::String(), false);
    field->onReturnKey = [this] { close(true); };
    field->onEscapeKey = [this] { close(false); };
    // Focus moving to another control cancels; the window losing the focus (another application,
    // the host) does not: the field gets it back with the window. A window that regains the focus
    // may hand it to the editor itself (X11 does so on pointer moves): the field takes it back.
    field->onFocusLost = [this] {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused == nullptr || focused == field.get())
            return;
        if (focused->isParentOf(field.get()))
        {
            juce::MessageManager::callAsync([entry = juce::Component::SafePointer<KnobValueEntry>(this)] {
                if (entry != nullptr && entry->field != nullptr)
                    entry->field->grabKeyboardFocus();
            });
            return;
        }
        close(false);
    };
    addAndMakeVisible(*field);
    juce::Desktop::getInstance().addGlobalMouseListener(&outsidePresses);
    resized();
    field->grabKeyboardFocus();
    field->selectAll();
}

// Closing deletes the field from inside its own callback: it is taken out first and deleted on
// the next message, once the callback has returned.
void KnobValueEntry::close(bool applyText)
{
    if (field == nullptr)
        return;
    juce::Desktop::getInstance().removeGlobalMouseListener(&outsidePresses);
    const auto typed = field->getText();
    const auto hadFocus = field->hasKeyboardFocus(true);
    std::shared_ptr<juce::TextEditor> closing(field.release());
    closing->onFocusLost = nullptr;
    removeChildComponent(closing.get());
    juce::MessageManager::callAsync([closing] {});

    if (hadFocus && focusAfterClose != nullptr)
        focusAfterClose->grabKeyboardFocus();
    focusAfterClose = nullptr;

    if (applyText && apply)
        apply(typed);
    repaint();
}

void KnobValueEntry::resized()
{
    if (field != nullptr)
        field->setBounds(getLocalBounds());
}

} // namespace ambient
