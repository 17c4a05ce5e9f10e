// A button that draws one of the kit's vector icons, on a round pill when it sits off dark and
// is large enough. Used by the preset bar, the random bar and the section dice; the button's
// name is an identifier for its owner and is never drawn.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

enum IconKind
{
    undo = 0,
    redo,
    up,
    down,
    left,
    right,
    save,
    dice,
    info,
    power,
    folder,
    plus,
    cross,
    lock,    // a padlock, closed
    unlocked // the same padlock, its shackle open
};

class IconButton : public juce::Button
{
public:
    IconButton(const juce::String& name, int iconKind);

    int getIconKind() const { return iconKind; }

    // Draws an icon of the given kind into a box of side `size` at (x0, y0) with stroke width w.
    static void drawIcon(juce::Graphics& g, int kind, float x0, float y0, float size, float strokeWidth);

    // Public so that previews and tests can draw a state without a mouse.
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    const int iconKind;
};

} // namespace tw
