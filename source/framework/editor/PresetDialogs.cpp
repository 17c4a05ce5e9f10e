#include "PresetDialogs.h"

#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace ambient
{

namespace
{
constexpr int saveResult = 1;
constexpr int reasonWidth = 300, reasonHeight = 34;

// A dialog built in `look` from the start, so its fields and buttons take their fonts from it.
juce::AlertWindow* makeDialog(juce::LookAndFeel& look, const juce::String& title, const juce::String& message)
{
    auto* dialog = new juce::AlertWindow(title, message, juce::MessageBoxIconType::NoIcon);
    dialog->setLookAndFeel(&look);
    return dialog;
}

// Looks only at direct children, which is where AlertWindow puts the buttons it creates, and
// returns null when none has the name.
juce::TextButton* buttonNamed(juce::Component& dialog, const juce::String& name)
{
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child); button != nullptr && button->getName() == name)
            return button;
    return nullptr;
}
} // namespace

void showDialogOver(juce::Component& owner, juce::AlertWindow* dialog, float scale, std::function<void(int)> onResult)
{
    auto* window = owner.getTopLevelComponent();
    // An owner that is its own top-level component has no window around it, so the dialog keeps
    // the desktop placement AlertWindow gave it.
    if (window != nullptr && window != &owner)
    {
        // Design size times the editor's scale, centred in the window.
        const auto s = juce::jlimit(0.25f, 4.0f, scale);
        window->addAndMakeVisible(dialog);
        dialog->setTransform(juce::AffineTransform::scale(s));
        // The transform scales the position too, so the centring is done in unscaled units. In an
        // 800 by 600 window at scale 2 the free area is 400 by 300; a 300 by 200 dialog goes to
        // 50, 50 and appears at 100, 100.
        const auto free = window->getLocalBounds().toFloat() / s;
        dialog->setTopLeftPosition(juce::roundToInt((free.getWidth() - static_cast<float>(dialog->getWidth())) / 2.0f),
                                   juce::roundToInt((free.getHeight() - static_cast<float>(dialog->getHeight())) / 2.0f));
    }
    // Tab walks the dialog's own fields and buttons and stays in it.
    dialog->setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);
    dialog->enterModalState(true, juce::ModalCallbackFunction::create([onResult = std::move(onResult)](int result) {
                                // The callback is optional; showMessageOver() passes none.
                                if (onResult)
                                    onResult(result);
                            }),
                            true);
}

juce::AlertWindow* showMessageOver(juce::Component& owner, const juce::String& title, const juce::String& message,
                                   float scale)
{
    auto* dialog = makeDialog(owner.getLookAndFeel(), title, message);
    dialog->addButton("OK", 0, juce::KeyPress(juce::KeyPress::returnKey), juce::KeyPress(juce::KeyPress::escapeKey));
    showDialogOver(owner, dialog, scale);
    return dialog;
}

SavePresetDialog::SavePresetDialog(juce::LookAndFeel& look, const juce::String& initialName, Actions actionsToUse, float s)
    : juce::AlertWindow("Save preset", "Name and category", juce::MessageBoxIconType::NoIcon),
      actions(std::move(actionsToUse)),
      scale(s)
{
    setLookAndFeel(&look);
    addTextEditor("name", initialName.substring(0, actions.longestName), "Name");
    addTextEditor("category", "User", "Category");
    // The fields take what a name may hold, and a reason goes once the text it was about changes.
    for (const auto* fieldName : { "name", "category" })
        if (auto* field = getTextEditor(fieldName))
        {
            field->setInputRestrictions(actions.longestName);
            field->onTextChange = [this] {
                if (fieldTexts() != reasonWasFor)
                    reason.setText({}, juce::dontSendNotification);
            };
        }

    reason.setSize(reasonWidth, reasonHeight);
    reason.setFont(tw::archivoFont(12.5f));
    reason.setColour(juce::Label::textColourId, juce::Colour(tw::palette::lightAmber));
    reason.setJustificationType(juce::Justification::topLeft);
    reason.setMinimumHorizontalScale(1.0f);
    addCustomComponent(&reason);

    addButton("Save", saveResult, juce::KeyPress(juce::KeyPress::returnKey));
    addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    // Save checks first; only a preset actually written closes the dialog.
    if (auto* save = buttonNamed(*this, "Save"))
        save->onClick = [this] { trySave(); };
}

SavePresetDialog::~SavePresetDialog()
{
    delete replaceQuestion.getComponent(); // its answer could reach nothing now
    // The label is a member and not owned by AlertWindow, so it is taken out before it is
    // destroyed. It is the only custom component, hence index 0.
    removeCustomComponent(0);
    setLookAndFeel(nullptr);
}

juce::String SavePresetDialog::fieldTexts() const
{
    return getTextEditorContents("name") + "\n" + getTextEditorContents("category");
}

void SavePresetDialog::showReason(const juce::String& message)
{
    reason.setText(message, juce::dontSendNotification);
    reasonWasFor = fieldTexts();
    if (auto* field = getTextEditor("name"))
        field->grabKeyboardFocus();
}

// A real Return reaches the dialog twice: as a key press (AlertWindow's shortcut handling) and as
// a key state (the button's own shortcut). Once asked or saved, further presses do nothing.
void SavePresetDialog::trySave()
{
    if (!actions.save || saved || replaceQuestion != nullptr)
        return;
    const auto name = getTextEditorContents("name").trim();
    const auto category = getTextEditorContents("category").trim();
    if (name.isEmpty())
        return showReason("Type a name for the preset.");
    if (const auto refusal = actions.refusal(name, category); refusal.isNotEmpty())
        return showReason(refusal);

    const auto target = actions.targetFile(name, category);
    if (!target.existsAsFile())
        return write(name, category);

    // Named by the category the user typed: the folder's own name is the product's internal one.
    const auto shownCategory = category.isEmpty() ? juce::String("User") : category;
    auto* question = makeDialog(getLookAndFeel(), "Replace preset?",
                                "\"" + name + "\" already exists in the category \"" + shownCategory
                                    + "\". Replace it with the current sound?");
    question->addButton("Replace", saveResult, juce::KeyPress(juce::KeyPress::returnKey));
    question->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    replaceQuestion = question;
    showDialogOver(*this, question, scale, [dialog = juce::Component::SafePointer<SavePresetDialog>(this), name, category](int result) {
        if (dialog == nullptr)
            return;
        if (result == saveResult)
            dialog->write(name, category);
        else if (auto* field = dialog->getTextEditor("name"))
            field->grabKeyboardFocus();
    });
}

void SavePresetDialog::write(const juce::String& name, const juce::String& category)
{
    if (!actions.save || saved)
        return;
    if (!actions.save(name, category))
        return showReason("\"" + name + "\" could not be written to " + actions.folderShown
                          + ". Check that the folder exists and can be written.");
    saved = true;
    exitModalState(saveResult);
}

} // namespace ambient
