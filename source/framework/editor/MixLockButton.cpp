/*
 * A toggle button that mirrors the processor's mix lock. A click writes the new toggle state to
 * the processor; change messages from the processor run refresh, which brings the toggle, the help
 * text and the picture back in line with the lock. The processor's state is the one that counts,
 * and the button only remembers what it last showed.
 */
#include "MixLockButton.h"

#include "framework/processor/BaseProcessor.h"
#include "kit/ComponentHints.h"
#include "kit/HelpTexts.h"
#include "kit/IconButton.h"
#include "kit/KeyboardFocus.h"
#include "kit/PaintingPrimitives.h"
#include "kit/Palette.h"

namespace ambient
{

const juce::String MixLockButton::helpName { "Mix lock" };
const juce::String MixLockButton::helpLocked { "Locked: presets, programs, Random and A/B keep the mix where it is. Click to unlock" };
const juce::String MixLockButton::helpUnlocked { "Click to keep the mix where it is while presets, programs, Random and A/B change the sound" };

MixLockButton::MixLockButton(BaseProcessor& owner) : juce::Button("mix lock"), processor(owner)
{
    setClickingTogglesState(true);
    setMouseClickGrabsKeyboardFocus(false);
    tw::pressOnSpaceAndReturn(*this);
    // JUCE flips the toggle before calling onClick, so getToggleState already gives the state the
    // user asked for.
    onClick = [this] { processor.setMixLocked(getToggleState()); };
    processor.addChangeListener(this);
    refresh();
}

MixLockButton::~MixLockButton()
{
    processor.removeChangeListener(this);
}

void MixLockButton::refresh()
{
    const auto locked = processor.isMixLocked();
    // shownLocked starts empty, which equals neither true nor false, so the constructor's call
    // sets the help even when the mix is unlocked.
    if (shownLocked != std::optional<bool>(locked))
    {
        shownLocked = locked;
        // With a notification this would count as a click and write the state back to the
        // processor.
        setToggleState(locked, juce::dontSendNotification);
        tw::setHelp(*this, helpName, locked ? helpLocked : helpUnlocked);
        repaint();
    }
}

void MixLockButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // The icon is drawn in the largest centred square: at 30 by 20, e is 20, x0 is 5, and the icon
    // starts at x = 8 and is 14 wide.
    const auto e = static_cast<float>(std::min(getWidth(), getHeight()));
    if (e <= 0.0f)
        return;
    const auto locked = getToggleState();
    const auto dark = tw::isOnDark(*this);
    const auto rest = dark ? tw::palette::cream : tw::palette::labelText;
    auto colour = juce::Colour(locked ? tw::palette::accentAmber : rest);
    if (highlighted && !locked)
        colour = juce::Colour(dark ? tw::palette::white : tw::palette::cream);
    g.setColour(colour);
    const auto x0 = (static_cast<float>(getWidth()) - e) / 2.0f, y0 = (static_cast<float>(getHeight()) - e) / 2.0f;
    const auto o = 0.7f * e;
    tw::IconButton::drawIcon(g, locked ? tw::IconKind::lock : tw::IconKind::unlocked, x0 + 0.15f * e,
                             y0 + 0.15f * e + (down ? 0.5f : 0.0f), o, std::max(0.08f * e, 1.1f));
    if (tw::showsKeyboardFocus(*this, false))
        tw::drawFocusRing(g, { x0, y0, e, e });
}

} // namespace ambient
