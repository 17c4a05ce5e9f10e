/*
 * Measures a tree of rows, columns and sections from the leaves up, then places it from the top
 * down, writing cells, section panels, page headers and captions into the result. Measuring stores
 * each node's natural size; placing compares it with the box it is given and shares out the
 * difference, so measure must have run on the tree first. Both passes take row heights and span
 * widths from the same functions, which keeps measured and placed sizes in step.
 */
#include "NodePlacement.h"

#include "LayoutNumbers.h"
#include "kit/Fonts.h"

#include <algorithm>
#include <cmath>

namespace tw::layout::detail
{

namespace
{
constexpr float gap = 8.0f;            // between neighbouring nodes
constexpr float sectionInset = 12.0f;  // panel edge to content, left and right
constexpr float titleLine = 24.0f;     // section top to its first content
constexpr float viewHeight = 48.0f;    // a custom view under the title
constexpr float pageHeaderBand = 20.0f;
constexpr float slackWarningLimit = 48.01f;

bool isControlsRow(RowKind rowKind)
{
    // Tested by exclusion so that an unknown kind counts as a strip of controls, as it does in
    // rowHeight.
    return rowKind != RowKind::largeKnobs && rowKind != RowKind::mediumKnobs && rowKind != RowKind::smallKnobs;
}

bool fillsCell(ControlKind control)
{
    return control == ControlKind::knob || control == ControlKind::fill;
}

float spanSum(const LayoutRow& row)
{
    double spans = 0.0; // spans are ints; summing in double cannot overflow
    for (const auto& entry : row.entries)
        spans += entry.span;
    return static_cast<float>(spans);
}

float rowWidth(const LayoutRow& row)
{
    return spanSum(row) * widthPerSpan(row.widthClass);
}

float widestRow(const std::vector<LayoutRow>& rows)
{
    auto widest = 0.0f;
    for (const auto& row : rows)
        widest = std::max(widest, rowWidth(row));
    return widest;
}

void measureSection(LayoutNode& node)
{
    // 36 is the title line (24) plus 12 left free below the last row; a view adds its 48.
    const auto headerHeight = node.view.isNotEmpty() ? 84.0f : 36.0f;
    auto contentWidth = 0.0f;
    auto height = headerHeight;

    if (node.pages.empty())
    {
        contentWidth = widestRow(node.rows);
        for (const auto& row : node.rows)
            height += rowHeight(row.kind, false);
    }
    else
    {
        // Pages stand side by side at equal width, so the widest row of any page sets them all:
        // two pages with a widest row of 252 need 504.
        for (const auto& page : node.pages)
            contentWidth = std::max(contentWidth, widestRow(page.rows));
        node.pageWidth = contentWidth;
        height += pageHeaderBand;
        // Only the first page counts towards the height, so no other page should be taller.
        for (const auto& row : node.pages.front().rows)
            height += rowHeight(row.kind, true);
        contentWidth *= static_cast<float>(node.pages.size());
    }

    node.width = contentWidth + 2.0f * sectionInset;
    node.height = height;
}

// (k, D): the knob's top inset and diameter in a cell of the row kind.
std::pair<float, float> knobInCell(RowKind rowKind)
{
    if (rowKind == RowKind::largeKnobs)
        return { 4.0f, 60.0f };
    if (rowKind == RowKind::smallKnobs)
        return { 3.0f, 34.0f };
    return { 4.0f, 46.0f };
}

float captionTopBelowKnob(RowKind rowKind)
{
    // Each value is the knob's inset plus its diameter plus 3 and must follow knobInCell: 4 + 60 +
    // 3 = 67.
    if (rowKind == RowKind::largeKnobs)
        return 67.0f;
    if (rowKind == RowKind::smallKnobs)
        return 40.0f;
    return 53.0f;
}
} // namespace

float rowHeight(RowKind rowKind, bool inPage)
{
    switch (rowKind)
    {
        case RowKind::largeKnobs: return 104.0f;
        case RowKind::mediumKnobs: return 90.0f;
        // Measuring and placing must pass the same inPage, or each row of small knobs is off by
        // 16.
        case RowKind::smallKnobs: return inPage ? 60.0f : 76.0f;
        default: return 40.0f; // controls, and any other value a description holds
    }
}

float widthPerSpan(int widthClass)
{
    if (widthClass == 0)
        return 112.0f;
    if (widthClass == 2)
        return 64.0f;
    return 84.0f;
}

float titleLineTextWidth(const juce::String& text)
{
    return archivoFont(10.5f).getStringWidthFloat(text);
}

void measure(LayoutNode& node)
{
    if (node.kind != LayoutNode::row && node.kind != LayoutNode::column)
    {
        measureSection(node);
        return;
    }

    auto sumWidth = 0.0f, sumHeight = 0.0f, maxWidth = 0.0f, maxHeight = 0.0f;
    for (auto& child : node.children)
    {
        // Children come first, since the parent's size is built from theirs: 252 x 146 and 300 x
        // 186 make a row of 560 x 186 or a column of 300 x 340.
        measure(child);
        sumWidth += child.width;
        sumHeight += child.height;
        maxWidth = std::max(maxWidth, child.width);
        maxHeight = std::max(maxHeight, child.height);
    }

    const auto gaps = gap * static_cast<float>(std::max(node.children.size(), size_t{ 1 }) - 1);
    const auto sideBySide = node.kind == LayoutNode::row;
    node.width = sideBySide ? sumWidth + gaps : maxWidth;
    node.height = sideBySide ? maxHeight : sumHeight + gaps;
}

bool isElastic(const LayoutNode& node)
{
    // A stretching node makes all its ancestors elastic, so spare width reaches it through each
    // enclosing row.
    return node.stretch || std::any_of(node.children.begin(), node.children.end(), isElastic);
}

void NodePlacer::place(const LayoutNode& node, Box box)
{
    if (node.kind == LayoutNode::row)
        placeChildrenSideBySide(node, box);
    else if (node.kind == LayoutNode::column)
        placeChildrenStacked(node, box);
    else
        placeSection(node, box);
}

void NodePlacer::addCell(const juce::String& name, Box box, RowKind rowKind, ControlKind control, int page)
{
    result.cells.push_back({ name, box.x, box.y, box.w, box.h, rowKind, control, page });
}

void NodePlacer::placeChildrenSideBySide(const LayoutNode& node, Box box)
{
    const auto& children = node.children;
    const auto anyElastic = std::any_of(children.begin(), children.end(), isElastic);
    // Beside an elastic child the others keep their natural width; without one, all children
    // share.
    const auto shares = [&](const LayoutNode& child) { return !anyElastic || isElastic(child); };

    const auto spare = box.w - node.width;
    auto total = 0.0f;
    size_t sharingCount = 0, lastSharing = 0;
    for (size_t i = 0; i < children.size(); ++i)
    {
        if (!shares(children[i]))
            continue;
        total += children[i].width;
        ++sharingCount;
        lastSharing = i;
    }

    auto given = 0.0f;
    auto cx = box.x;
    for (size_t i = 0; i < children.size(); ++i)
    {
        const auto& child = children[i];
        auto share = 0.0f;
        if (shares(child))
        {
            // The last sharing child takes the remainder, so rounding loses nothing: a spare 100
            // over widths 100 and 200 gives 33 and 67.
            if (i == lastSharing)
                share = spare - given;
            else if (total != 0.0f)
                share = roundHalfEven(spare * child.width / total);
            else // nothing to weigh by: share evenly
                share = roundHalfEven(spare / static_cast<float>(sharingCount));
            given += share;
        }
        place(child, { cx, box.y, child.width + share, box.h });
        cx += child.width + share + gap;
    }
}

void NodePlacer::placeChildrenStacked(const LayoutNode& node, Box box)
{
    const auto& children = node.children;
    if (children.empty())
        return;

    const auto spare = box.h - node.height;
    // Height is shared evenly, whatever the stretch flags say, and the last child takes the
    // remainder: 10 over four children gives 3, 3, 3 and 1.
    const auto evenShare = std::floor(spare / static_cast<float>(children.size()) + 0.5f);
    auto given = 0.0f;
    auto cy = box.y;
    for (size_t i = 0; i < children.size(); ++i)
    {
        const auto& child = children[i];
        const auto share = i + 1 < children.size() ? evenShare : spare - given;
        given += share;
        place(child, { box.x, cy, box.w, child.height + share });
        cy += child.height + share + gap;
    }
}

void NodePlacer::placeSection(const LayoutNode& node, Box box)
{
    result.sections.push_back({ node.id, node.title, box.x, box.y, box.w, box.h, node.height, {}, {} });
    const auto sectionIndex = result.sections.size() - 1;
    const auto firstCell = result.cells.size();

    const auto spare = box.h - node.height;
    // The limit lies a hair above 48 so that float error in an exact 48 raises no warning.
    if (spare > slackWarningLimit)
        result.warnings.add(node.id + ": vertical slack >48");

    // The first page's row count sets the extra height per row for all pages. Spare 20 over two
    // rows gives 10 each, half above and half below the row; a box lower than the natural height
    // leaves the rows unchanged.
    const auto& rowsToCount = node.pages.empty() ? node.rows : node.pages.front().rows;
    const auto rowExtra = rowsToCount.empty() ? 0.0f : std::max(spare, 0.0f) / static_cast<float>(rowsToCount.size());

    auto top = box.y + titleLine;
    const auto contentX = box.x + sectionInset, contentWidth = box.w - 2.0f * sectionInset;
    if (node.view.isNotEmpty())
    {
        addCell(node.view, { contentX, top, contentWidth, viewHeight }, RowKind::controls, ControlKind::view, -1);
        top += viewHeight;
    }

    if (node.pages.empty())
    {
        for (const auto& row : node.rows)
        {
            placeRow(row, contentX, top + rowExtra / 2.0f, contentWidth, false, -1);
            top += rowHeight(row.kind, false) + rowExtra;
        }
    }
    else
    {
        placePages(node, box, top, rowExtra);
    }

    auto& section = result.sections[sectionIndex];
    // Must come before the loop, so that the header switch and buttons are listed among the
    // section's cells.
    placeTitleLine(node, box, section);
    for (auto i = firstCell; i < result.cells.size(); ++i)
        if (result.cells[i].name != section.diceCell)
            section.cellNames.add(result.cells[i].name);
}

void NodePlacer::placePages(const LayoutNode& node, Box box, float top, float rowExtra)
{
    const auto pageCount = static_cast<float>(node.pages.size());
    const auto pageWidth = (box.w - 2.0f * sectionInset) / pageCount;

    for (size_t m = 0; m < node.pages.size(); ++m)
    {
        const auto& page = node.pages[m];
        // The index also goes into the cells of the page's entries, where it picks the accent
        // colour of their sliders.
        const auto index = page.index < 0 ? static_cast<int>(m) : page.index;
        const auto mx = box.x + sectionInset + static_cast<float>(m) * pageWidth;

        auto markerWidth = 0.0f;
        for (const auto& marker : page.markers)
            markerWidth += static_cast<float>(marker.size) + 2.0f;

        // With a page 252 wide and two markers of 14, the header is 212 wide; the markers start
        // 218 and 234 from mx and end at 248, leaving 4 free as on the left.
        const Box header{ mx + 4.0f, top + 2.0f, pageWidth - 8.0f - markerWidth, 16.0f };
        addCell(page.name, header, RowKind::controls, ControlKind::chip, -1);
        result.pages.push_back({ page.name, page.title, header.x, header.y, header.w, header.h, index, page.prominent });

        auto markerX = header.x + header.w + 2.0f;
        for (const auto& marker : page.markers)
        {
            const auto size = static_cast<float>(marker.size);
            addCell(marker.name, { markerX, top + (pageHeaderBand - size) / 2.0f, size, size }, RowKind::controls,
                    ControlKind::button, -1);
            markerX += size + 2.0f;
        }

        auto rowTop = top + pageHeaderBand;
        for (const auto& row : page.rows)
        {
            placeRow(row, mx, rowTop + rowExtra / 2.0f, pageWidth, true, index);
            rowTop += rowHeight(row.kind, true) + rowExtra;
        }
    }
}

void NodePlacer::placeTitleLine(const LayoutNode& node, Box box, LayoutSection& section)
{
    auto right = box.x + box.w - sectionInset;
    const auto top = box.y + 3.0f;

    if (node.dice)
    {
        section.diceCell = node.id + "$dice";
        addCell(section.diceCell, { right - 18.0f, top, 18.0f, 18.0f }, RowKind::controls, ControlKind::button, -1);
        right -= 22.0f;
    }

    if (node.headerSwitch.has_value())
    {
        auto switchWidth = 0.0f;
        for (const auto& option : node.headerSwitch->options)
            switchWidth += std::max(titleLineTextWidth(option) + 24.0f, 16.0f);
        addCell(node.headerSwitch->name, { right - switchWidth, top, switchWidth, 20.0f }, RowKind::controls,
                ControlKind::headerToggle, -1);
        right -= switchWidth + 3.0f;
    }

    // Runs backwards because the title line fills from the right, so the buttons still read in
    // their listed order.
    for (auto button = node.headerButtons.rbegin(); button != node.headerButtons.rend(); ++button)
    {
        const auto buttonWidth = titleLineTextWidth(button->label) + 14.0f;
        addCell(button->name, { right - buttonWidth, top, buttonWidth, 20.0f }, RowKind::controls,
                button->toggle ? ControlKind::headerToggle : ControlKind::button, -1);
        right -= buttonWidth + 3.0f;
    }
}

void NodePlacer::placeRow(const LayoutRow& row, float x, float top, float width, bool inPage, int page)
{
    const auto spans = spanSum(row);
    const auto unit = widthPerSpan(row.widthClass);
    const auto spare = width - spans * unit;
    const auto height = rowHeight(row.kind, inPage);
    const auto stretches = isControlsRow(row.kind);

    // Knob rows are centred; a strip of controls stretches its entries over the spare width.
    auto cx = stretches ? x : x + spare / 2.0f;
    for (const auto& entry : row.entries)
    {
        const auto span = static_cast<float>(entry.span);
        // Shared by span: at width 300, spans 1 and 2 of class 1 need 252, and the spare 48 makes
        // the cells 100 and 200 wide. The check avoids dividing by a span sum of 0.
        const auto extra = stretches && spans != 0.0f ? span * spare / spans : 0.0f;
        const auto cellWidth = span * unit + extra;
        placeEntry(entry, row, cx, top, cellWidth, height, page);
        cx += cellWidth;
    }
}

void NodePlacer::placeEntry(const LayoutEntry& entry, const LayoutRow& row, float cx, float top, float cellWidth,
                            float height, int page)
{
    Box box{ cx, top, cellWidth, height };
    if (!fillsCell(entry.control))
    {
        // Other controls are centred in the row with 4 free on both sides; in a cell narrower than
        // 8 the width becomes 0.
        box.h = entry.control == ControlKind::comboBox ? 26.0f : 24.0f;
        box.y = top + (height - box.h) / 2.0f;
        box.w = std::max(cellWidth - 8.0f, 0.0f);
        box.x = cellWidth < 8.0f ? cx + (cellWidth - box.w) / 2.0f : cx + 4.0f;
    }

    if (entry.alignToKnob && entry.control != ControlKind::knob)
    {
        const auto [knobTop, knobSize] = knobInCell(row.kind);
        // Centres the control on the knob's middle: in a medium row that is 4 + 23 = 27 below top,
        // so a control 24 high starts at 15.
        box.y = top + knobTop + knobSize / 2.0f - box.h / 2.0f;
    }

    if (entry.caption.isNotEmpty())
    {
        // The control drops to the bottom of the row to make room for its caption: in a strip 40
        // high, a control of 24 starts at 16 and the caption at 2.
        if (!entry.alignToKnob)
            box.y = top + height - box.h;
        auto captionTop = box.y - 14.0f;
        // No room above, so the caption goes below the knob line: in a small row a control of 24
        // starts at 8, which would put the caption at -6, and it moves to 40.
        if (entry.alignToKnob && captionTop < top)
            captionTop = top + captionTopBelowKnob(row.kind);
        result.labels.push_back({ entry.caption, cx, captionTop, cellWidth, 14.0f });
    }

    addCell(entry.id, box, row.kind, entry.control, page);
}

} // namespace tw::layout::detail
