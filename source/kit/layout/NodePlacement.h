// Measuring and placing the nodes of a description: rows and columns share their spare room
// among their children, sections lay out their rows, pages and title line. Used by the solver.
#pragma once

#include "LayoutDescription.h"
#include "LayoutResult.h"

namespace tw::layout::detail
{

struct Box
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

float rowHeight(RowKind rowKind, bool inPage);
float widthPerSpan(int widthClass);

// Width of a title-line text (header switch options, header button labels).
float titleLineTextWidth(const juce::String& text);

// Fills in width, height (and pageWidth) of the node and everything below it.
void measure(LayoutNode& node);

// True when the node or any node below it asks for a row's spare width.
bool isElastic(const LayoutNode& node);

class NodePlacer
{
public:
    explicit NodePlacer(Result& resultToFill) : result(resultToFill) {}

    void place(const LayoutNode& node, Box box);
    void addCell(const juce::String& name, Box box, RowKind rowKind, ControlKind control, int page);

private:
    void placeChildrenSideBySide(const LayoutNode& node, Box box);
    void placeChildrenStacked(const LayoutNode& node, Box box);
    void placeSection(const LayoutNode& node, Box box);
    void placePages(const LayoutNode& node, Box box, float top, float rowExtra);
    void placeTitleLine(const LayoutNode& node, Box box, LayoutSection& section);
    void placeRow(const LayoutRow& row, float x, float top, float width, bool inPage, int page);
    void placeEntry(const LayoutEntry& entry, const LayoutRow& row, float cx, float top, float cellWidth,
                    float height, int page);

    Result& result;
};

} // namespace tw::layout::detail
