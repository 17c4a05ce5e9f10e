// The preset bar's dialogs: saving a preset, replacing one, and the messages when a preset cannot
// be saved or read. They open inside the editor's window, in its look and at its scale, so a host
// never finds a stray window of the plug-in's behind its own.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ambient
{

// Shows `dialog` modally over the editor that holds `owner` (the window that holds it, or the
// desktop when `owner` is in none), centred, in owner's look and feel and scaled by `scale`.
// `onResult` receives the dialog's result; the dialog deletes itself when dismissed. JUCE does
// not delete a dialog whose window goes first: whoever shows one deletes it when it goes.
void showDialogOver(juce::Component& owner, juce::AlertWindow* dialog, float scale,
                    std::function<void(int)> onResult = {});

// A message with one "OK" button, shown as above.
juce::AlertWindow* showMessageOver(juce::Component& owner, const juce::String& title, const juce::String& message,
                                   float scale);

// The save dialog: a name and a category. Save checks them before anything is written: a name
// that is refused keeps the dialog open with the reason under the fields, an existing preset is
// replaced only when the user says so, and a file that cannot be written is reported the same way.
class SavePresetDialog : public juce::AlertWindow
{
public:
    struct Actions
    {
        // Why the texts cannot be saved as they stand, or empty.
        std::function<juce::String(const juce::String& name, const juce::String& category)> refusal;
        // The preset file the texts would be written to.
        std::function<juce::File(const juce::String& name, const juce::String& category)> targetFile;
        // Writes the preset; false when the file could not be written.
        std::function<bool(const juce::String& name, const juce::String& category)> save;
        juce::String folderShown; // named when a write fails
        int longestName = 100;    // the fields take no more characters than this
    };

    SavePresetDialog(juce::LookAndFeel& look, const juce::String& initialName, Actions actions, float scale);
    ~SavePresetDialog() override;

    juce::String getReason() const { return reason.getText(); }
    juce::AlertWindow* getReplaceQuestion() const { return replaceQuestion.getComponent(); }


private:
    void trySave();
    void write(const juce::String& name, const juce::String& category);
    void showReason(const juce::String& message);
    juce::String fieldTexts() const;

    Actions actions;
    juce::Label reason;
    juce::String reasonWasFor; // the texts the reason is about: it goes when they change
    juce::Component::SafePointer<juce::AlertWindow> replaceQuestion;
    float scale;
    bool saved = false;
};

} // namespace ambient
