// Where the header's bars and the help bar lie, for an editor of any size and scale: one pure
// function for both kinds of editor, so that the frame, the bars' tests and the pictures agree.
// A layout-driven editor arranges its header in design units across the whole window and
// rounds; the generic editor shares out the window's pixels from the right and truncates. Any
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
};

HeaderRects layOutHeader(const HeaderInput& input);

} // namespace ambient
