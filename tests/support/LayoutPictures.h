// Pictures of solved layouts for people to look at: the panels as the layout paints them, the
// same with every cell outlined and named, written as PNG files next to the test executables.
#pragma once

#include "kit/layout/LayoutResult.h"

namespace test
{

juce::Image paintLayout(const tw::layout::Result& result, float scale,
                        const tw::layout::Result::PageActivity& pageActive = {});

// Outlines and names every cell of the result over an image painted at that scale.
void outlineCells(juce::Image& image, const tw::layout::Result& result, float scale);

// Writes into the tests' output folder; false when the file cannot be written.
bool writeTestPicture(const juce::Image& image, const juce::String& fileName);

} // namespace test
