// The declarative panel description a product hands to the layout solver: a tree of rows,
// columns and sections, each section holding rows of parameter entries with a size class and
// a span. Lengths are design units (the editor at scale 1). The solver takes a description by
// value and fills in the measured sizes itself.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace tw::layout
{

// The kind of a row of entries: its height and the size class of its knobs. A description may
// hold any value: every value beyond these is a strip of plain controls.
enum class RowKind : int
{
    largeKnobs = 0,
    mediumKnobs = 1,
    smallKnobs = 2,
    controls = 3
};

// What a cell holds: for an entry, the kind of control the product makes for it (any value the
// product gives meaning to; the solver only sizes them: knob and fill take the whole cell, a
// combo box is 26 high, every other kind 24); for the cells the solver makes itself, their fixed
// kind; for a source item, its shape.
enum class ControlKind : int
{
    knob = 0,
    comboBox = 1,
    toggle = 2,
    button = 3,        // dice, page markers, plain header buttons
    view = 4,          // custom views, source strip, workspace
    choiceButtons = 5,
    chip = 7,          // page header chips; a source item 16 high
    headerToggle = 9,  // header switches and toggle header buttons
    spacer = 11,       // a source item without a cell
    fill = 12
};

// Width classes: 0 is 112 per span, 2 is 64, 1 (or anything else) 84.
struct LayoutEntry
{
    juce::String id; // parameter ID or other cell name
    int span = 1;
    ControlKind control = ControlKind::knob;
    juce::String caption;
    bool alignToKnob = false;
};

struct LayoutRow
{
    RowKind kind = RowKind::controls;
    std::vector<LayoutEntry> entries;
    int widthClass = 1;
};

struct PageMarker
{
    juce::String name;
    int size = 0;
};

struct LayoutPage
{
    juce::String name; // cell name of the page header
    juce::String title;
    std::vector<LayoutRow> rows;
    int index = -1; // -1: the page's position in its section
    std::vector<PageMarker> markers;
    bool prominent = false;
};

struct HeaderButton
{
    juce::String name;
    juce::String label;
    bool toggle = false;
};

struct HeaderSwitch
{
    juce::String name;
    juce::StringArray options;
};

struct LayoutNode
{
    enum Kind
    {
        section = 0,
        row = 1,   // children side by side
        column = 2 // children stacked
    };

    int kind = section;
    juce::String id;
    juce::String title;
    juce::String view; // a custom view cell under the title; empty = none
    std::vector<LayoutRow> rows;
    std::vector<LayoutPage> pages;
    std::vector<HeaderButton> headerButtons;
    std::vector<LayoutNode> children;
    bool stretch = false;
    bool dice = true;
    float width = 0.0f, height = 0.0f; // natural size, measured by the solver
    float pageWidth = 0.0f;            // measured by the solver
    std::optional<HeaderSwitch> headerSwitch;
};

struct SourceItem
{
    juce::String name;
    juce::String label;
    ControlKind kind = ControlKind::knob; // chip: 16 high; spacer: no cell; any other: 24 high
    float width = 0.0f; // 0 or less: flexible
    int minWidth = 0;   // size estimate of a flexible item
    juce::StringArray options;
};

struct WorkspaceColumn
{
    juce::String name;
    float width = 0.0f; // 0 or less: flexible
    bool square = false;
    int subdivisions = 0;
};

struct LayoutDescription
{
    juce::String name; // the product's internal name, for the header width estimate
    std::vector<LayoutNode> roots; // stacked top to bottom
    bool headerReserveA = false;
    bool headerReserveB = false;
    int sourceWidth = 0; // computed by the solver
    int workspaceHeight = 0; // 0: no workspace band
    std::vector<SourceItem> sourceItems;
    std::vector<WorkspaceColumn> workspaceColumns;
};

// Shorthands for writing descriptions.
inline LayoutNode makeSection(juce::String id, juce::String title, std::vector<LayoutRow> rows,
                              juce::String view = {})
{
    LayoutNode node;
    node.kind = LayoutNode::section;
    node.id = std::move(id);
    node.title = std::move(title);
    node.view = std::move(view);
    node.rows = std::move(rows);
    return node;
}

inline LayoutNode makeRow(std::vector<LayoutNode> children)
{
    LayoutNode node;
    node.kind = LayoutNode::row;
    node.children = std::move(children);
    return node;
}

inline LayoutNode makeColumn(std::vector<LayoutNode> children)
{
    LayoutNode node;
    node.kind = LayoutNode::column;
    node.children = std::move(children);
    return node;
}

} // namespace tw::layout
