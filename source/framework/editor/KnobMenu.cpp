/*
 * Builds the popup menu for one knob and carries out the item chosen from it. show builds the menu
 * anew at each opening, so its ticks and enabled states reflect the knob at that moment, runs it
 * asynchronously and passes the result to handle. build and handle share only the item IDs; the
 * knob's slider, value entry and processor hold the state they read and change.
 */
#include "KnobMenu.h"

#include "Knob.h"

#include "framework/processor/BaseProcessor.h"

namespace ambient
{

namespace
{
bool isLockedParameter(const Knob& knob)
{
    return knob.getParameter() != nullptr && knob.getParameter()->getParameterID() == SoundSession::lockedParameter;
}

// The host's items, copied in with their own actions (the host runs them when chosen).
void addHostItems(juce::PopupMenu& menu, Knob& knob)
{
    auto* editor = knob.findParentComponentOfClass<juce::AudioProcessorEditor>();
    auto* host = editor != nullptr ? editor->getHostContext() : nullptr;
    auto* parameter = knob.getParameter();
    if (host == nullptr || parameter == nullptr)
        return;
    const auto hostMenu = host->getContextMenuForParameter(parameter);
    if (hostMenu == nullptr)
        return;
    // This copy must outlive the loop below, because the iterator refers to the menu it walks.
    const auto items = hostMenu->getEquivalentPopupMenu();
    if (items.getNumItems() == 0)
        return;
    menu.addSeparator();
    for (juce::PopupMenu::MenuItemIterator it(items); it.next();)
        menu.addItem(it.getItem());
}
} // namespace

juce::PopupMenu KnobMenu::build(Knob& knob)
{
    juce::PopupMenu menu;
    auto& slider = knob.getSlider();
    const auto enabled = knob.isEnabled() && knob.getParameter() != nullptr;
    if (slider.canVary())
    {
        const auto range = slider.getRange();
        menu.addSectionHeader("Vary range");
        // The tolerance of 0.0005 absorbs float rounding: a range of 0.1003 ticks the 0.10 step,
        // while 0.12 ticks no step.
        menu.addItem(varyOff, "Vary off", enabled, range <= 0.0005f);
        // The steps take the IDs from 2 to 5. IDs 6 to 19 are free for more entries; a nineteenth
        // step would collide with adjustRange.
        for (int i = 0; i < static_cast<int>(std::size(varySteps)); ++i)
            menu.addItem(varyFirstStep + i, tw::VarySlider::rangeTextFor(varySteps[i]), enabled, std::abs(range - varySteps[i]) < 0.0005f);
        menu.addItem(adjustRange, "Adjust...", enabled);
        menu.addSeparator();
    }
    menu.addItem(resetValue, "Reset to default", enabled);
    menu.addItem(typeValue, "Type a value...", enabled && knob.getValueEntry().isVisible());
    if (isLockedParameter(knob))
    {
        menu.addSeparator();
        menu.addItem(lockMix, "Lock mix", enabled, knob.getProcessor().isMixLocked());
    }
    addHostItems(menu, knob);
    return menu;
}

void KnobMenu::show(Knob& knob, std::optional<juce::Point<int>> clickedAt)
{
    auto menu = build(knob);
    menu.setLookAndFeel(&knob.getLookAndFeel());
    const auto fromKeyboard = !clickedAt.has_value();
    auto options = juce::PopupMenu::Options();
    options = fromKeyboard ? options.withTargetComponent(&knob.getSlider())
                           : options.withTargetScreenArea(juce::Rectangle<int>(clickedAt->x, clickedAt->y, 1, 1));
    // The knob can be deleted while the menu is open, hence the safe pointer.
    menu.showMenuAsync(options, [safe = juce::Component::SafePointer<Knob>(&knob), fromKeyboard](int item) {
        if (safe == nullptr)
            return;
        // Focus returns before the item is handled: the value entry, when opened, remembers the
        // focused control and gives the focus back to it on closing.
        if (fromKeyboard)
            safe->getSlider().grabKeyboardFocus();
        handle(*safe, item);
    });
}

void KnobMenu::handle(Knob& knob, int item)
{
    // ID 4, for example, selects varySteps[2], a range of 0.25. A dismissed menu gives 0, which
    // matches no branch.
    auto& slider = knob.getSlider();
    if (item == varyOff || (item >= varyFirstStep && item < varyFirstStep + static_cast<int>(std::size(varySteps))))
        slider.setRangeAsEdit(item == varyOff ? 0.0f : varySteps[item - varyFirstStep]);
    else if (item == adjustRange)
        slider.armRangeDrag();
    else if (item == resetValue)
        slider.setValueAsEdit(slider.getDoubleClickReturnValue()); // one undo step, as the keys' Home
    else if (item == typeValue)
        knob.getValueEntry().open(true);
    else if (item == lockMix && isLockedParameter(knob))
        knob.getProcessor().setMixLocked(!knob.getProcessor().isMixLocked());
}

} // namespace ambient
