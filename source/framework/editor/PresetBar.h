// The preset bar in the editor's header: the current preset's name (a click opens the preset
// menu), previous and next, and save. It keeps no state of its own: it shows the processor's
// preset name and refreshes on the processor's change broadcasts. Message thread.
#pragma once

#include "HeaderGeometry.h"
#include "PresetDialogs.h"
#include "framework/processor/PresetScanner.h"
#include "framework/processor/UserPresetLibrary.h"
#include "kit/IconButton.h"

namespace ambient
{

class PresetBar : public juce::Component, public juce::ChangeListener, private juce::Timer
{
public:
    class NameButton : public juce::Button
    {
    public:
        NameButton();
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        // Screen readers hear a drop-down named "Preset" whose value is the preset's name.
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        bool compactName = false; // set by layout-driven editors: the header's design font
        // The sound differs from the preset the name stands for: a "*" follows the name.
        bool edited = false;
    };

    // How often the bar looks whether the sound still is the preset's (knob moves send no
    // change broadcast).
    static constexpr int editCheckMs = 250;

    // Menu item IDs after the preset list's (list position + 1).
    static constexpr int saveAsItem = 10000;
    static constexpr int openFolderItem = 10001;

    explicit PresetBar(BaseProcessor& processor);
    ~PresetBar() override;

    void changeListenerCallback(juce::ChangeBroadcaster*) override { refresh(); }
    bool showsEdited() const { return nameButton.edited; }
    void refresh();
    // The look whether the sound still is the preset's, as the bar's own timer takes it every
    // editCheckMs. An owner that polls on the display's refresh calls takePollsFromOwner once and
    // then poll: the timer stops.
    void poll() { refreshEdited(); }
    void takePollsFromOwner() { stopTimer(); }
    void resized() override;

    // The bar's controls as the keyboard and screen readers walk them.
    std::vector<juce::Component*> readingOrder();

    // The preset menu for a preset list: "Factory", the user presets by category, "Save as..."
    // and "Open preset folder". What a chosen item does is `handleMenuResult`. The menu, the
    // previous and next buttons and the name slot work from a scan made off the message thread
    // (PresetScanner): they act once it is handed over, a moment after the click.
    juce::PopupMenu buildMenu(const std::vector<PresetEntry>& list) const;
    void handleMenuResult(int result, const std::vector<PresetEntry>& list);

    // The longest name and category the save dialog takes.
    static constexpr int longestName = 100;
    // Why a name and category typed into the save dialog cannot be saved as they stand, or empty.
    static juce::String refusalFor(const juce::String& name, const juce::String& category);

    bool centredLayout = false; // set by layout-driven editors: the group centred in the bar
    NameButton& getNameButton() { return nameButton; }
    SavePresetDialog* getSaveDialog() const { return saveDialog.getComponent(); }

    // A short notice for the editor to show (presets passed over while stepping).
    std::function<void(const juce::String& title, const juce::String& text)> onNotice;

    // The width of the name slot of the centred arrangement, in design units.
    static constexpr float nameSlot = presetNameSlot;

private:
    void timerCallback() override { refreshEdited(); }
    void refreshEdited();
    void showMenu();
    void showSaveDialog();
    void openFolder();
    void step(int delta);
    void showMenu(const std::vector<PresetEntry>& list);
    float dialogScale() const;

    BaseProcessor& processor;
    UserPresetLibrary library { processor };
    tw::IconButton previousButton { "prev", tw::IconKind::up };
    tw::IconButton nextButton { "next", tw::IconKind::down };
    tw::IconButton saveButton { "save", tw::IconKind::save };
    NameButton nameButton;
    juce::Component::SafePointer<SavePresetDialog> saveDialog;
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> messages;
    PresetScanner scanner { library }; // after the library, which it reads

    JUCE_DECLARE_NON_COPYABLE(PresetBar)
};

} // namespace ambient
