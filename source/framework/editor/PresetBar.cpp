/*
 * Runs the preset row of the editor: stepping, the preset menu, saving, and the name with its mark
 * for an edited sound. Stepping and the menu first ask the scanner for the user presets; its
 * callback has the library merge them with the programs into one list, which the step or the menu
 * then works on. The processor holds the current name and the edited state, and its change
 * messages lead back to refresh. Menus and dialogs answer later, so their callbacks must cope with
 * a bar that has gone, or be deleted with it.
 */
#include "PresetBar.h"
#include "HeaderGeometry.h"

#include "AmbientLookAndFeel.h"
#include "framework/processor/PresetFileNames.h"
#include "kit/FontCoverage.h"
#include "kit/Fonts.h"
#include "kit/HelpTexts.h"
#include "kit/KeyboardFocus.h"
#include "kit/PaintingPrimitives.h"

#include <map>

namespace ambient
{

namespace
{
constexpr juce::uint32 nameColour = 0xfff3e7d8;

// Why a name (or a category) cannot be saved as typed, naming what to change; empty when it can.
// A name the library would have to change to make a file name is refused, so the preset the user
// finds later carries the name they typed.
juce::String refusalOf(const juce::String& what, const juce::String& text)
{
    // The checks look at the trimmed text, so spaces at either end neither count towards the
    // length nor cause a refusal.
    const auto trimmed = text.trim();
    if (trimmed.length() > PresetBar::longestName)
        return what + " is too long: at most " + juce::String(PresetBar::longestName) + " characters.";
    // Gathers the offending characters so that one message names them together; a printable one is
    // listed once however often it was typed. Control characters have no visible form and appear
    // as a question mark.
    juce::String forbidden;
    for (auto p = trimmed.getCharPointer(); !p.isEmpty(); ++p)
        if ((juce::String(forbiddenInFileNames).containsChar(*p) || *p < 32) && !forbidden.containsChar(*p))
            forbidden += *p < 32 ? juce::juce_wchar('?') : *p;
    if (forbidden.isNotEmpty())
    {
        juce::StringArray shown;
        for (auto p = forbidden.getCharPointer(); !p.isEmpty(); ++p)
            shown.add(juce::String::charToString(*p));
        return what + " cannot contain " + shown.joinIntoString(" ") + " (file names cannot hold them).";
    }
    // An empty text ends here too, since nothing is left of it either.
    if (trimmed.removeCharacters(".").isEmpty())
        return what + " needs more than dots.";
    // Only the part before the first dot is quoted: a refused "CON.soft" is reported as "CON".
    if (legalPresetFileStem(trimmed) != trimmed)
        return "\"" + trimmed.upToFirstOccurrenceOf(".", false, false) + "\" is kept by Windows for a device: add a letter.";
    if (const auto lacking = tw::charactersTheFontsLack(trimmed); lacking.isNotEmpty())
        return what + " cannot contain " + lacking + ": the editor's font has no such character.";
    return {};
}
} // namespace

// The name is checked first, and its refusal hides one for the category. A blank category is
// allowed, whereas a blank name is not.
juce::String PresetBar::refusalFor(const juce::String& name, const juce::String& category)
{
    if (const auto refusal = refusalOf("A preset name", name); refusal.isNotEmpty())
        return refusal;
    if (category.trim().isNotEmpty())
        return refusalOf("A category", category);
    return {};
}

namespace
{
class PresetNameAccessibility : public juce::AccessibilityHandler
{
public:
    // Presents the button to screen readers as a combo box whose value is the preset name. Both
    // actions click the button, so they open the menu by the same route as the mouse.
    explicit PresetNameAccessibility(PresetBar::NameButton& button)
        : juce::AccessibilityHandler(button, juce::AccessibilityRole::comboBox,
                                     juce::AccessibilityActions()
                                         .addAction(juce::AccessibilityActionType::press, [&button] { button.triggerClick(); })
                                         .addAction(juce::AccessibilityActionType::showMenu, [&button] { button.triggerClick(); }),
                                     { std::make_unique<Name>(button) })
    {
    }

private:
    struct Name : juce::AccessibilityTextValueInterface
    {
        explicit Name(juce::Button& b) : button(b) {}
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override
        {
            // The text is put together at each query, for example "Dawn, edited", so a change of
            // name or mark needs only an event and no stored copy to update.
            const auto* name = dynamic_cast<const PresetBar::NameButton*>(&button);
            return button.getButtonText() + (name != nullptr && name->edited ? ", edited" : "");
        }
        void setValueAsString(const juce::String&) override {}
        juce::Button& button;
    };
};
} // namespace

PresetBar::NameButton::NameButton() : juce::Button("preset")
{
    // A mouse click leaves the focus where it was. showMenu relies on this when it takes focus on
    // the name as a sign of keyboard use.
    setMouseClickGrabsKeyboardFocus(false);
    tw::pressOnSpaceAndReturn(*this);
}

std::unique_ptr<juce::AccessibilityHandler> PresetBar::NameButton::createAccessibilityHandler()
{
    return std::make_unique<PresetNameAccessibility>(*this);
}

void PresetBar::NameButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const auto h = static_cast<float>(getHeight());
    // The compact size grows in proportion to the height, 12.5 at 22. The other one is 0.56 of the
    // height up to 13.5, and grows again above a height of 26: 20 gives 11.2, 26 gives 13.5 and 52
    // gives 27.
    const auto font = compactName ? tw::archivoMediumFont(12.5f * h / 22.0f)
                                  : tw::archivoMediumFont(std::min(0.56f * h, 13.5f) * std::max(h / 26.0f, 1.0f));
    if (tw::showsKeyboardFocus(*this, false))
        tw::drawFocusRing(g, getLocalBounds().toFloat());
    g.setColour(juce::Colour(highlighted ? 0xffffffffu : nameColour));
    g.setFont(font);
    if (!edited)
    {
        g.drawFittedText(getButtonText(), 0, 0, getWidth(), getHeight(), juce::Justification::centred, 1, 0.8f);
        return;
    }
    // The name (shortened where it must be) and the mark after it, centred as one.
    const auto mark = juce::String(" *");
    const auto markWidth = juce::roundToInt(font.getStringWidthFloat(mark));
    // The mark keeps its full width and the name gives way. In a width of 200 with a mark of 10, a
    // name of 80 gets 81 and starts at 54, with the mark at 135; a name of 300 is cut to 190 and
    // starts at 0. The extra unit covers rounding.
    const auto nameWidth = std::min(juce::roundToInt(font.getStringWidthFloat(getButtonText())) + 1, std::max(0, getWidth() - markWidth));
    const auto x = (getWidth() - nameWidth - markWidth) / 2;
    // Aligned right, so that a name squeezed to fit still ends right at the mark.
    g.drawFittedText(getButtonText(), x, 0, nameWidth, getHeight(), juce::Justification::centredRight, 1, 0.8f);
    g.drawText(mark, x + nameWidth, 0, markWidth, getHeight(), juce::Justification::centredLeft, false);
}

PresetBar::PresetBar(BaseProcessor& owner) : processor(owner)
{
    for (auto* button : std::initializer_list<juce::Button*> { &previousButton, &nextButton, &saveButton, &nameButton })
        addAndMakeVisible(*button);
    setWantsKeyboardFocus(false);

    previousButton.onClick = [this] { step(-1); };
    nextButton.onClick = [this] { step(+1); };
    nameButton.onClick = [this] { showMenu(); };
    saveButton.onClick = [this] { showSaveDialog(); };

    tw::setHelp(nameButton, "Preset", "Click to browse factory and user presets");
    tw::setHelp(previousButton, "Previous preset", {});
    tw::setHelp(nextButton, "Next preset", {});
    tw::setHelp(saveButton, "Save preset", "Save the current sound as a user preset");

    processor.addChangeListener(this);
    // Fills in the name and the mark now, since the processor may send no change message for some
    // time.
    refresh();
    startTimer(editCheckMs);
}

PresetBar::~PresetBar()
{
    stopTimer();
    processor.removeChangeListener(this);
    // Dialogs open when the editor closes go with it: a Save pressed later could not save.
    delete saveDialog.getComponent();
    // The pointers are cleared when their component goes, so a message already closed is null here
    // and deleting it does nothing.
    for (auto& message : messages)
        delete message.getComponent();
}

void PresetBar::step(int delta)
{
    // The step itself happens in the scan's callback, once the user presets are known. Presets
    // that could not be read are passed over and named together in one notice; without an onNotice
    // handler nothing is reported.
    scanner.scan([this, delta](const std::vector<UserPresetInfo>& presets) {
        const auto result = library.stepPreset(delta, library.buildPresetList(presets));
        if (result.skipped.isEmpty() || !onNotice)
            return;
        onNotice(result.skipped.size() == 1 ? "Preset skipped" : "Presets skipped",
                 "Could not read " + result.skipped.joinIntoString(", ") + " (missing, empty or not a preset file)");
    });
}

float PresetBar::dialogScale() const
{
    // Dialogs follow the editor's scale only where its look and feel scales the fonts; with any
    // other look they stay at 1.
    auto* look = dynamic_cast<LookAndFeel*>(&getLookAndFeel());
    return look != nullptr && look->hasScaledFonts() ? look->getScale() : 1.0f;
}

std::vector<juce::Component*> PresetBar::readingOrder()
{
    // The name stands between the two arrows here, unlike in the constructor, which adds it last.
    return { &previousButton, &nameButton, &nextButton, &saveButton };
}

void PresetBar::refresh()
{
    const auto name = processor.getPresetName();
    // Compared before the button takes the new text; afterwards the two would be equal and a step
    // would never be announced.
    const auto changed = name != nameButton.getButtonText();
    nameButton.setButtonText(name);
    if (centredLayout)
        resized();
    nameButton.repaint();
    refreshEdited();

    // Stepping from the keyboard: the new name is said as soon as it shows.
    if (changed && hasKeyboardFocus(true))
    {
        if (auto* handler = nameButton.getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
        tw::announce("Preset " + name);
    }
}

void PresetBar::resized()
{
    const auto parts = arrangePresetBar(getWidth(), getHeight(), centredLayout);
    previousButton.setBounds(parts.previous);
    nameButton.setBounds(parts.name);
    nextButton.setBounds(parts.next);
    saveButton.setBounds(parts.save);
}

void PresetBar::refreshEdited()
{
    const auto edited = processor.soundDiffersFromPreset();
    // Returning early keeps repeated checks from repainting and from sending a screen reader the
    // same event again.
    if (edited == nameButton.edited)
        return;
    nameButton.edited = edited;
    nameButton.repaint();
    if (auto* handler = nameButton.getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
}

// Each preset's item ID is its index in the list plus one, because a menu returns 0 when
// dismissed. handleMenuResult must therefore be given the same list. A negative programIndex marks
// a user preset, which goes into a category submenu.
juce::PopupMenu PresetBar::buildMenu(const std::vector<PresetEntry>& list) const
{
    const auto current = processor.getPresetName();

    // Category submenus in byte order of their names, each user preset of the list in its own
    // (one pass over the list: comparing every preset with every entry took minutes for 50,000).
    std::map<std::string, juce::PopupMenu> categories;
    const auto folder = library.getUserPresetFolder();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].programIndex < 0)
            categories[UserPresetLibrary::categoryOf(list[i].file, folder).toStdString()].addItem(static_cast<int>(i) + 1, list[i].name, true,
                                                                              list[i].name == current);

    // The programs right under their heading: one click fewer than a submenu of their own.
    juce::PopupMenu menu;
    menu.addSectionHeader("Factory");
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].programIndex >= 0)
            menu.addItem(static_cast<int>(i) + 1, list[i].name, true, list[i].name == current);
    // Without user presets the heading is left out, so it never stands over nothing.
    if (!categories.empty())
    {
        menu.addSectionHeader("User");
        for (const auto& [category, submenu] : categories)
            menu.addSubMenu(juce::String(category), submenu);
    }
    menu.addSeparator();
    menu.addItem(saveAsItem, "Save as...");
    menu.addItem(openFolderItem, "Open preset folder");
    return menu;
}

// Turns a menu result back into an action: 3 loads list[2], while 0 and numbers past the end of
// the list do nothing. The two fixed items are tested before the list range.
void PresetBar::handleMenuResult(int result, const std::vector<PresetEntry>& list)
{
    if (result == saveAsItem)
        showSaveDialog();
    else if (result == openFolderItem)
        openFolder();
    else if (result >= 1 && result <= static_cast<int>(list.size()))
    {
        const auto& entry = list[static_cast<size_t>(result - 1)];
        if (library.loadPresetEntry(entry))
            return;
        // Drops the pointers of messages the user has closed, so the vector does not grow with
        // each failed load. Those still open stay, for the destructor to delete.
        messages.erase(std::remove(messages.begin(), messages.end(), nullptr), messages.end());
        messages.emplace_back(showMessageOver(*this, "Preset not loaded",
                                              "\"" + entry.name + "\" could not be read from " + entry.file.getFullPathName()
                                                  + ". The file is missing, empty or not a preset file.",
                                              dialogScale()));
    }
}

// Where no file browser shows the folder, the help bar names it: the user can go there by hand.
void PresetBar::openFolder()
{
    library.openPresetFolder([bar = juce::Component::SafePointer<PresetBar>(this)](bool shown) {
        if (bar == nullptr || shown || !bar->onNotice)
            return;
        bar->onNotice("Preset folder", "No file browser opened it: your presets are in "
                                           + bar->library.getUserPresetFolder().getFullPathName());
    });
}

void PresetBar::showMenu()
{
    // The menu opens from the scan's callback, so it may appear a moment after the click.
    scanner.scan([this](const std::vector<UserPresetInfo>& presets) { showMenu(library.buildPresetList(presets)); });
}

void PresetBar::showMenu(const std::vector<PresetEntry>& list)
{
    auto menu = buildMenu(list);
    menu.setLookAndFeel(&getLookAndFeel());
    // Opened from the keyboard, the focus comes back to the name when the menu closes.
    const auto fromKeys = nameButton.hasKeyboardFocus(false);
    // The callback keeps its own copy of the list, so the chosen ID still points at the entry the
    // user saw, whatever happens to the preset folder in the meantime.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&nameButton),
                                  [bar = juce::Component::SafePointer<PresetBar>(this), list, fromKeys](int result) {
                                      if (bar == nullptr)
                                          return;
                                      // Done before the result is handled: "Save as..." puts the
                                      // focus in the dialog's name field, and grabbing it
                                      // afterwards would take it away again.
                                      if (fromKeys)
                                          bar->nameButton.grabKeyboardFocus();
                                      bar->handleMenuResult(result, list);
                                  });
}

void PresetBar::showSaveDialog()
{
    // One save dialog at a time: another request while it is open does nothing.
    if (saveDialog != nullptr)
        return;

    SavePresetDialog::Actions actions;
    actions.refusal = [](const juce::String& name, const juce::String& category) { return refusalFor(name, category); };
    // This action and save hold a plain pointer to the bar. That works because the destructor
    // deletes an open dialog, so neither can run after the bar has gone.
    actions.targetFile = [this](const juce::String& name, const juce::String& category) { return library.fileFor(name, category); };
    actions.save = [this](const juce::String& name, const juce::String& category) { return library.save(name, category); };
    actions.folderShown = library.getUserPresetFolder().getFullPathName();

    // The same limit refusalOf applies, so the dialog and the check agree on the length.
    actions.longestName = longestName;
    auto* dialog = new SavePresetDialog(getLookAndFeel(), processor.getPresetName(), std::move(actions), dialogScale());
    saveDialog = dialog;
    const auto fromKeys = saveButton.hasKeyboardFocus(false);
    showDialogOver(*this, dialog, dialogScale(), [bar = juce::Component::SafePointer<PresetBar>(this), fromKeys](int) {
        // The dialog's result is not needed here, since saving runs through the actions; this only
        // returns the focus to the button a keyboard user came from.
        if (bar != nullptr && fromKeys)
            bar->saveButton.grabKeyboardFocus();
    });
    // The name is what the user came to type.
    if (auto* field = dialog->getTextEditor("name"))
    {
        // Comes after showDialogOver because a component can take the keyboard focus only once it
        // is showing. With the text selected, typing replaces the current preset name.
        field->grabKeyboardFocus();
        field->selectAll();
    }
}

} // namespace ambient
