/*
 * Builds the accessibility handler for the box: press and show-menu both open the popup, the
 * expanded state follows the popup, and the current text is offered as a read-only value. The
 * handler stores no text or state of its own; it keeps references to the box and asks it at each
 * query, so it must not outlive the box.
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
        // A box without a title is announced by its component name.
        const auto title = choiceBox.getTitle();
        return title.isNotEmpty() ? title : choiceBox.getName();
    }

private:
    struct Text : juce::AccessibilityTextValueInterface
    {
        explicit Text(ChoiceBox& b) : box(b) {}
        // Read-only, so setValueAsString does nothing; a screen reader changes the choice through
        // the popup.
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return box.getText(); }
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

} // namespace tw
