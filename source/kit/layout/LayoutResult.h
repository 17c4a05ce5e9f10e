// A solved layout in design units: the editor's design size, one named rectangle ("cell") per
// control, view, dice button and header item, the section panels, page headers, captions and
// the solver's warnings. Built once by solveLayout; the editor places its components on it and
// paints its panels from it at the current scale. Message thread.
#pragma once

#include "LayoutDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tw::layout
{

struct LayoutCell
{
    juce::String name;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    RowKind rowKind = RowKind::controls; // the row's kind for entry cells; controls for every other cell
    ControlKind control = ControlKind::knob;
    int page = -1; // page index of an entry inside a page
};

struct LayoutSection
{
    juce::String id, title;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    float naturalHeight = 0.0f;
    juce::StringArray cellNames; // every cell of the section except its dice cell
    juce::String diceCell;       // empty when the section has no dice
};

struct LayoutPageHeader
{
    juce::String name, title;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 16.0f;
    int index = 0;
    bool prominent = false;
};

struct LayoutLabel
{
    juce::String text;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 14.0f;
};

struct Result
{
    using PageActivity = std::function<bool(const LayoutPageHeader&)>;

    int width = 0, height = 0; // multiples of 8
    std::vector<LayoutSection> sections;
    std::vector<LayoutCell> cells;
    juce::StringArray warnings;
    std::vector<LayoutPageHeader> pages;
    std::vector<LayoutLabel> labels;

    // The first cell of that name, or null.
    const LayoutCell* findCell(const juce::String& name) const;

    // Puts the component on the named cell at scale s, as seen from the editor it lives in, with
    // design point (0, 0) at `origin` in the editor (an editor centres the design in a window of
    // another shape). Edges are rounded, not sizes, so neighbouring cells never overlap or leave a
    // gap. An unknown name gives zero bounds.
    void placeComponent(juce::Component& component, const juce::String& cellName, float scale,
                        juce::Point<int> origin = {}) const;

    // Section panels with their titles, page dividers, page header chips and captions, with design
    // point (0, 0) at `origin`. Without a predicate every page header is drawn active.
    void paint(juce::Graphics& g, float scale, const PageActivity& pageActive = {}, juce::Point<int> origin = {}) const;
};

} // namespace tw::layout
