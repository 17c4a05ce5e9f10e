/*
 * Solves a panel description in two passes: the roots are measured first, which fixes the window
 * size, then the source strip, the workspace band and the roots are placed from top to bottom on
 * that size. The placer appends straight into the result, so the order of these calls is also the
 * order of the cells, and a lookup by name finds the earliest. Rounding the window height up
 * leaves a little over, which goes to the workspace or else to the first root.
 */
#include "LayoutSolver.h"

#include "LayoutNumbers.h"
#include "NodePlacement.h"

#include <algorithm>
#include <cmath>

namespace tw::layout
{

namespace
{
using detail::Box;

constexpr float margin = 12.0f;        // window edge to content
constexpr float contentTop = 48.0f;    // header band (36) and top margin
constexpr float frameHeight = 86.0f;   // header band, margins and help bar
constexpr float sourceHeight = 40.0f;
constexpr float gap = 8.0f;
constexpr float bandWarningDepth = 48.0f;

// Clamped so that even an absurd description gives a multiple of 8 inside the int range.
int ceilToMultipleOf8(float value)
{
    // The limit times 8 is 2147483520, just inside int. An ordinary 590 gives 73.75, then 74, then
    // 592.
    const auto eighths = std::clamp(std::ceil(value / 8.0f), -268435440.0f, 268435440.0f);
    return 8 * detail::toIntSaturated(eighths);
}

// Width of the product name in the editor header, from per-character weights.
float titleEstimate(const juce::String& name)
{
    const juce::String narrow(" il.,:;'|!");
    auto sum = 0.0f;
    for (const auto c : name.toUpperCase())
    {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            sum += 0.66f;
        else if (narrow.containsChar(c))
            sum += 0.3f;
        else
            sum += 0.54f;
    }
    // For "AB 1" the weights sum to 3 * 0.66 + 0.3 = 2.28, so the estimate is 2.28 * 14.04 + 46,
    // about 78.
    return sum * 13.0f * 1.08f + 46.0f;
}

int sourceStripWidth(const std::vector<SourceItem>& items)
{
    // Zero also tells solveLayout that there is no strip, which keeps placeSourceStrip from
    // running on an empty list.
    if (items.empty())
        return 0;
    // 8 at each end and 4 between items: a fixed 100 and a flexible item with minWidth 60 need 16
    // + 4 + 160 = 180.
    auto width = 16.0f + 4.0f * static_cast<float>(items.size() - 1);
    for (const auto& item : items)
        width += item.width > 0.0f ? item.width : static_cast<float>(item.minWidth);
    return detail::toIntSaturated(std::ceil(width));
}

void addBandWarnings(const std::vector<LayoutNode>& roots, juce::StringArray& warnings)
{
    for (const auto& root : roots)
    {
        if (root.kind != LayoutNode::row)
            continue;
        // These are the measured heights, before any slack: in a row 200 high a child of 151 is
        // reported, one of 152 is not.
        for (const auto& child : root.children)
            if (child.height < root.height - bandWarningDepth)
                warnings.add("Unbalanced band: " + child.id + " " + detail::plainDecimal(child.height) + " of "
                             + detail::plainDecimal(root.height));
    }
}

void placeSourceStrip(const std::vector<SourceItem>& items, int width, detail::NodePlacer& placer)
{
    const auto stripWidth = static_cast<float>(width) - 2.0f * margin;
    placer.addCell("$source", { margin, contentTop, stripWidth, sourceHeight }, RowKind::controls, ControlKind::view, -1);

    // Needs at least one item, since size() - 1 is unsigned and would wrap.
    auto fixed = 4.0f * static_cast<float>(items.size() - 1);
    auto flexibleCount = 0;
    for (const auto& item : items)
    {
        if (item.width > 0.0f)
            fixed += item.width;
        else
            ++flexibleCount;
    }
    // Flexible items split what is left, and minWidth no longer counts: in a strip 376 wide, a
    // fixed 100 beside one flexible item leaves 376 - 16 - 104 = 256.
    const auto flexibleWidth = (stripWidth - 16.0f - fixed) / static_cast<float>(std::max(flexibleCount, 1));

    auto x = margin + 8.0f;
    for (const auto& item : items)
    {
        const auto itemWidth = item.width > 0.0f ? item.width : flexibleWidth;
        // A spacer gets no cell but still moves x on, so it leaves a hole of its width.
        if (item.kind != ControlKind::spacer)
        {
            const auto height = item.kind == ControlKind::chip ? 16.0f : 24.0f;
            placer.addCell(item.name, { x, contentTop + (sourceHeight - height) / 2.0f, itemWidth, height },
                           RowKind::controls, item.kind, -1);
        }
        x += itemWidth + 4.0f;
    }
}

// Places the workspace band and its columns at y; the band takes the height slack.
float placeWorkspace(const LayoutDescription& description, int width, float y, float slack, detail::NodePlacer& placer,
                     juce::StringArray& warnings)
{
    const auto& columns = description.workspaceColumns;
    const auto bandWidth = static_cast<float>(width) - 2.0f * margin;
    const auto bandHeight = static_cast<float>(description.workspaceHeight) + slack;
    placer.addCell("$work", { margin, y, bandWidth, bandHeight }, RowKind::controls, ControlKind::view, -1);

    // A square column is as wide as the band is high, slack included, and its own width is
    // ignored.
    const auto columnWidth = [bandHeight](const WorkspaceColumn& column)
    { return column.square ? bandHeight : (column.width > 0.0f ? column.width : 0.0f); };
    const auto isFlexible = [](const WorkspaceColumn& column) { return !column.square && !(column.width > 0.0f); };

    auto fixed = gap * static_cast<float>(std::max(columns.size(), size_t{ 1 }) - 1);
    auto flexibleCount = 0;
    for (const auto& column : columns)
    {
        fixed += columnWidth(column);
        flexibleCount += isFlexible(column) ? 1 : 0;
    }
    const auto flexibleWidth = (bandWidth - fixed) / static_cast<float>(std::max(flexibleCount, 1));

    auto x = margin;
    for (const auto& column : columns)
    {
        const auto w = isFlexible(column) ? flexibleWidth : columnWidth(column);
        placer.addCell(column.name, { x, y, w, bandHeight }, RowKind::controls, ControlKind::view, -1);
        if (column.subdivisions >= 1)
        {
            const auto k = static_cast<float>(column.subdivisions);
            // In a band 200 high, three subdivisions are (200 - 8) / 3 = 64 high each, at offsets
            // 0, 68 and 136.
            const auto h = (bandHeight - 4.0f * (k - 1.0f)) / k;
            for (int j = 0; j < column.subdivisions; ++j)
                placer.addCell(column.name + "/" + juce::String(j), { x, y + static_cast<float>(j) * (h + 4.0f), w, h },
                               RowKind::controls, ControlKind::view, -1);
        }
        x += w + gap;
    }

    if (bandWidth < fixed)
        warnings.add("Workspace narrower than its fixed parts");
    return y + bandHeight + gap;
}
} // namespace

Result solveLayout(LayoutDescription description)
{
    Result result;
    description.sourceWidth = sourceStripWidth(description.sourceItems);

    auto rootHeights = 0.0f, widest = 0.0f;
    for (auto& root : description.roots)
    {
        // Stores the natural size in every node of the tree; the warnings, the window size and the
        // placer all read it.
        detail::measure(root);
        rootHeights += root.height;
        widest = std::max(widest, root.width);
    }
    addBandWarnings(description.roots, result.warnings);

    const auto headerWidth = (description.headerReserveA ? 198.0f : 120.0f) + titleEstimate(description.name) + 16.0f
                             + (description.headerReserveB ? 190.0f : 40.0f);
    const auto hasSource = description.sourceWidth != 0;
    const auto hasWorkspace = description.workspaceHeight != 0;
    result.width = ceilToMultipleOf8(
        std::max({ static_cast<float>(description.sourceWidth) + 2.0f * margin, headerWidth, widest + 2.0f * margin }));

    // These terms mirror the steps of y in the placement below (48 is the strip plus a gap), so
    // both must change together.
    const auto needed = gap * static_cast<float>(std::max(description.roots.size(), size_t{ 1 }) - 1) + rootHeights
                        + frameHeight + (hasSource ? 48.0f : 0.0f)
                        + (hasWorkspace ? static_cast<float>(description.workspaceHeight) + gap : 0.0f);
    result.height = ceilToMultipleOf8(needed);
    // Below 8 for ordinary sizes: needed 236 gives height 240 and slack 4.
    const auto slack = static_cast<float>(result.height) - needed;

    detail::NodePlacer placer(result);
    auto y = contentTop;
    if (hasSource)
    {
        placeSourceStrip(description.sourceItems, result.width, placer);
        y = contentTop + sourceHeight + gap;
    }
    if (hasWorkspace)
        y = placeWorkspace(description, result.width, y, slack, placer, result.warnings);

    const auto rootWidth = static_cast<float>(result.width) - 2.0f * margin;
    for (size_t i = 0; i < description.roots.size(); ++i)
    {
        const auto& root = description.roots[i];
        // The slack may be handed out only once, or the content would outgrow the window.
        const auto extra = i == 0 && !hasWorkspace ? slack : 0.0f;
        placer.place(root, Box{ margin, y, rootWidth, root.height + extra });
        y += root.height + extra + gap;
    }
    return result;
}

} // namespace tw::layout
