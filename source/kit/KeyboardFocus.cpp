/*
 * Decides when the keyboard focus is visible, lets Space and Return press buttons, moves the focus
 * in an order supplied by the owner, and posts announcements to screen readers. Whether the focus
 * ring shows is a property on the top-level component, written by setFocusFromKeys and read by
 * climbing the parents. The traverser asks for its order anew on each query and leaves components
 * outside that order to a JUCE traverser.
 */
#include "KeyboardFocus.h"

#include "PropertyAccess.h"

#include <algorithm>

namespace tw
{

// The runner is optional, but the edit is not: calling an empty std::function throws. A runner
// receives the edit and decides itself how to call it.
void runEdit(const EditRunner& runner, const std::function<void()>& edit)
{
    if (runner)
        runner(edit);
    else
        edit();
}

// The nearest component that carries the property decides, so a value on an inner component
// overrides the one on the top level. With none set, the ring is visible.
bool focusRingVisible(const juce::Component& component)
{
    for (auto* level = &component; level != nullptr; level = level->getParentComponent())
        if (hasProperty(*level, keys::focusFromKeys))
            return getProperty(*level, keys::focusFromKeys, true);
    return true;
}

bool showsKeyboardFocus(const juce::Component& component, bool childToo)
{
    return component.hasKeyboardFocus(childToo) && focusRingVisible(component);
}

void setFocusFromKeys(juce::Component& component, bool fromKeys)
{
    auto* top = component.getTopLevelComponent();
    auto& properties = top->getProperties();
    // The fallback is the opposite of the wanted value, so it can never pass for a match. A
    // property not yet set is always written, even when the value equals the default that
    // focusRingVisible assumes.
    if (hasProperty(properties, keys::focusFromKeys) && getProperty(properties, keys::focusFromKeys, !fromKeys) == fromKeys)
        return;
    setProperty(properties, keys::focusFromKeys, fromKeys);
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && top->isParentOf(focused))
    {
        focused->repaint();
        // The parent is repainted 4 px beyond the control, so that a ring it draws around the
        // control appears or vanishes too.
        if (auto* parent = focused->getParentComponent())
            parent->repaint(focused->getBoundsInParent().expanded(4));
    }
}

namespace
{
struct SpaceAndReturn : juce::KeyListener
{
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override
    {
        // Returning false lets the key travel on, so combinations with a modifier remain free for
        // shortcuts and a disabled button does not swallow the key.
        auto* button = dynamic_cast<juce::Button*>(origin);
        if (button == nullptr || !button->isEnabled() || key.getModifiers().isAnyModifierKeyDown())
            return false;
        if (!key.isKeyCode(juce::KeyPress::spaceKey) && !key.isKeyCode(juce::KeyPress::returnKey))
            return false;
        setFocusFromKeys(*button, true);
        // triggerClick posts a message, so the click is handled after this callback has returned.
        button->triggerClick();
        return true;
    }
};
} // namespace

void pressOnSpaceAndReturn(juce::Button& button)
{
    // One listener serves every button because it holds no state and finds the button through
    // origin. Buttons keep only a pointer to it, hence the static lifetime. Removing it before
    // adding keeps a single registration if this is called twice.
    static SpaceAndReturn listener;
    button.removeKeyListener(&listener);
    button.addKeyListener(&listener);
}

//==============================================================================
OrderedFocusTraverser::OrderedFocusTraverser(juce::Component& rootComponent, Order readingOrder, bool forKeyboard)
    : root(rootComponent), order(std::move(readingOrder)), keyboard(forKeyboard)
{
    if (keyboard)
        fallback = std::make_unique<juce::KeyboardFocusTraverser>();
    else
        fallback = std::make_unique<juce::FocusTraverser>();
}

// Filtered on each call, so hiding or disabling a control takes effect at once. Only the keyboard
// variant drops disabled controls and those that refuse focus; the other still lists them.
std::vector<juce::Component*> OrderedFocusTraverser::entries()
{
    auto list = order ? order() : std::vector<juce::Component*>();
    const auto excluded = [this](juce::Component* c) {
        if (c == nullptr || !c->isShowing())
            return true;
        return keyboard && (!c->getWantsKeyboardFocus() || !c->isEnabled());
    };
    list.erase(std::remove_if(list.begin(), list.end(), excluded), list.end());
    return list;
}

// Climbs from the component towards the root, which is itself excluded. At each level it accepts
// that component if it is an entry, or else the first entry directly inside it. Focus on an inner
// part of a listed control therefore counts as the control.
juce::Component* OrderedFocusTraverser::entryFor(juce::Component* component)
{
    const auto list = entries();
    for (auto* level = component; level != nullptr && level != &root; level = level->getParentComponent())
    {
        if (std::find(list.begin(), list.end(), level) != list.end())
            return level;
        for (auto* entry : list)
            if (entry->getParentComponent() == level)
                return entry;
    }
    return nullptr;
}

juce::Component* OrderedFocusTraverser::step(juce::Component* current, int direction)
{
    const auto list = entries();
    if (list.empty())
        return nullptr;
    const auto found = std::find(list.begin(), list.end(), entryFor(current));
    // Without a place in the order, as when current is the root, forward starts at the first entry
    // and backward at the last.
    if (found == list.end())
        return direction > 0 ? list.front() : list.back();
    const auto count = static_cast<int>(list.size());
    const auto index = static_cast<int>(found - list.begin());
    // Adding count keeps the sum from going negative: with three entries, stepping back from index
    // 0 gives (0 - 1 + 3) % 3 = 2, the last one.
    return list[static_cast<size_t>((index + direction + count) % count)];
}

juce::Component* OrderedFocusTraverser::getDefaultComponent(juce::Component* parent)
{
    if (parent != &root)
        return fallback->getDefaultComponent(parent);
    const auto list = entries();
    return list.empty() ? nullptr : list.front();
}

// The root counts as in order so that step can enter the list from it. A component under the root
// with no related entry is left to the fallback.
bool OrderedFocusTraverser::isInOrder(juce::Component* current)
{
    return current == &root || (root.isParentOf(current) && entryFor(current) != nullptr);
}

juce::Component* OrderedFocusTraverser::getNextComponent(juce::Component* current)
{
    return isInOrder(current) ? step(current, +1) : fallback->getNextComponent(current);
}

juce::Component* OrderedFocusTraverser::getPreviousComponent(juce::Component* current)
{
    return isInOrder(current) ? step(current, -1) : fallback->getPreviousComponent(current);
}

std::vector<juce::Component*> OrderedFocusTraverser::getAllComponents(juce::Component* parent)
{
    if (parent != &root)
        return fallback->getAllComponents(parent);
    return entries();
}

//==============================================================================
namespace
{
juce::String& latestAnnouncement()
{
    static juce::String text;
    return text;
}
} // namespace

// The text is also remembered, so lastAnnouncement can return it whether or not a screen reader is
// running; before the first call it is empty.
void announce(const juce::String& text)
{
    latestAnnouncement() = text;
    juce::AccessibilityHandler::postAnnouncement(text, juce::AccessibilityHandler::AnnouncementPriority::medium);
}

juce::String lastAnnouncement()
{
    return latestAnnouncement();
}

} // namespace tw
