// Where the header's bars and the help bar lie, and the buttons inside the bars, for an editor of
// any size and scale: pure functions for both kinds of editor, which the frame and the bars lay
// themselves out with.
// A layout-driven editor arranges its header in design units across the whole window and
// rounds, with the A/B pair between the titles and the preset bar where there is room; the generic editor shares out the window's pixels from the right and truncates. Any
// thread; no component is read.
#pragma once

#include "HeaderPainter.h"

namespace ambient
{

struct HeaderInput
{
    int width = 0, height = 0; // the editor's size in pixels
    float scale = 1.0f;        // pixels per design unit
    int designWidth = 0;       // the design's width, for a scale of 0
    bool layoutDriven = true;  // false: the generic editor's arrangement
    HeaderTexts texts;         // the title and subtitle the header paints
    juce::String productKey;   // the generic editor reserves room for it at the left
};

struct HeaderRects
{
    juce::Rectangle<int> presetBar, randomBar, helpBar;
    juce::Rectangle<int> compareBar; // the A/B pair: empty where the header has no room for it
};

HeaderRects layOutHeader(const HeaderInput& input);

// The buttons inside the bars, for a bar of width × height pixels. A layout-driven editor centres
// the preset bar's group around a name slot of one width (so no button moves with the name) and
// puts the Vary rate first in the random bar and a typed amount last; the generic editor's bars
// fill from the right (presets) and from the left with an amount slider (Random).
inline constexpr float presetNameSlot = 150.0f; // design units of the centred name, at a bar 22 high

struct PresetBarParts
{
    juce::Rectangle<int> previous, name, next, save;
};
PresetBarParts arrangePresetBar(int width, int height, bool centred);

// The A/B pair: two joined slot buttons, a gap, the copy button.
struct CompareBarParts
{
    juce::Rectangle<int> slots, copy;
};
CompareBarParts arrangeCompareBar(int width, int height);

struct RandomBarParts
{
    juce::Rectangle<int> rate, undo, redo, random, amount; // amount: the label, or the plain bar's slider
};
RandomBarParts arrangeRandomBar(int width, int height, bool layoutDriven, bool showsRate);

} // namespace ambient
