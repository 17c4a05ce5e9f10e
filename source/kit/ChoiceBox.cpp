/*
 * Gives the combo box its accessibility handler and, once a list shape is set, a popup of its own.
 * The handler reads title, text and open state from the box on each query and opens the list
 * through showPopup. That method leaves an unshaped list to juce::ComboBox; otherwise it shows
 * makeList's menu and applies the chosen ID when the menu closes.
 */
#include "ChoiceBox.h"

namespace tw
{

namespace
{
class ChoiceBoxAccessibility : public juce::AccessibilityHandler
{
public:
    explicit ChoiceBoxAccessibility(ChoiceBox& box)
        : juce::AccessibilityHandler(box, juce::AccessibilityRole::comboBox,
                                     juce::AccessibilityActions()
                                         .addAction(juce::AccessibilityActionType::press, [&box] { box.showPopup(); })
                                         .addAction(juce::AccessibilityActionType::showMenu, [&box] { box.showPopup(); }),
                                     { std::make_unique<Text>(box) }),
          choiceBox(box)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        const auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
        return choiceBox.isPopupActive() ? state.withExpanded() : state.withCollapsed();
    }

    juce::String getTitle() const override
    {
        // Falls back to the component's name, so a box without a title is still announced by
        // something other than its value.
        const auto title = choiceBox.getTitle();
        return title.isNotEmpty() ? title : choiceBox.getName();
    }

private:
    struct Text : juce::AccessibilityTextValueInterface
    {
        explicit Text(ChoiceBox& b) : box(b) {}
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return box.getText(); }
        // Ignored, in line with isReadOnly: assistive tools change the choice by opening the list.
        void setValueAsString(const juce::String&) override {}
        ChoiceBox& box;
    };

    ChoiceBox& choiceBox;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> ChoiceBox::createAccessibilityHandler()
{
    return std::make_unique<ChoiceBoxAccessibility>(*this);
}

void ChoiceBox::setListShape(const juce::String& prefixToDrop, int columns)
{
    listPrefix = prefixToDrop;
    listColumns = std::max(1, columns);
}

juce::PopupMenu ChoiceBox::makeList() const
{
    juce::PopupMenu list;
    for (int i = 0; i < getNumItems(); ++i)
    {
        const auto text = getItemText(i);
        // Only texts that start with the prefix are cut: with "Vary " dropped, "Vary 1/1" becomes
        // "1/1". The IDs stay the same, so the menu's result can go straight to setSelectedId.
        list.addItem(getItemId(i), text.startsWith(listPrefix) ? text.substring(listPrefix.length()) : text, isItemEnabled(getItemId(i)),
                     getItemId(i) == getSelectedId());
    }
    return list;
}

void ChoiceBox::showPopup()
{
    if (listPrefix.isEmpty() && listColumns == 1)
        return juce::ComboBox::showPopup();

    auto list = makeList();
    list.setLookAndFeel(&getLookAndFeel());
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent(this)
                             .withInitiallySelectedItem(getSelectedId())
                             .withItemThatMustBeVisible(getSelectedId())
                             .withMinimumWidth(getWidth())
                             .withMinimumNumColumns(listColumns)
                             .withMaximumNumColumns(listColumns)
                             .withStandardItemHeight(getHeight());
    // The menu returns at once and calls back later, when the box may already be deleted; the
    // SafePointer is null then.
    list.showMenuAsync(options, [box = juce::Component::SafePointer<ChoiceBox>(this)](int result) {
        if (box == nullptr)
            return;
        // Runs for a dismissed menu too, so that the base class no longer counts the popup as
        // open. Result 0 means nothing was picked and the selection stays.
        box->hidePopup();
        if (result != 0)
            box->setSelectedId(result);
    });
}

} // namespace tw
