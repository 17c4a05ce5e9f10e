// Result::paint: section panels and titles, the dividers between pages, page header chips and
// entry captions, in that order.
#include "LayoutResult.h"

#include "LayoutNumbers.h"
#include "kit/ComponentHints.h"
#include "kit/Fonts.h"
#include "kit/PaintingPrimitives.h"
#include "kit/Palette.h"

#include <algorithm>
#include <optional>

namespace tw::layout
{

namespace
{
using FloatRect = juce::Rectangle<float>;

constexpr float sectionInset = 12.0f;
constexpr float diceReserve = 22.0f;

FloatRect designRect(float x, float y, float w, float h)
{
    return { x, y, w, h };
}

FloatRect scaled(FloatRect r, float s)
{
    return { r.getX() * s, r.getY() * s, r.getWidth() * s, r.getHeight() * s };
}

// The title keeps clear of the dice button at the right of the title line.
void paintSectionTitle(juce::Graphics& g, const LayoutSection& section, float s)
{
    // A section 200 wide leaves 176 between its insets, or 154 beside a dice button; narrow
    // sections stop at 0 rather than going negative.
    const auto inner = std::max(section.w - 2.0f * sectionInset, 0.0f);
    const auto available = std::max(section.diceCell.isNotEmpty() ? inner - diceReserve : inner, 0.0f) * s;
    drawSectionTitle(g, FloatRect((section.x + sectionInset) * s, section.y * s, available, 24.0f * s), section.title, s,
                     juce::Justification::centredLeft, 1);
}

bool centreInside(const FloatRect& area, const LayoutCell& cell)
{
    return area.contains(cell.x + cell.w / 2.0f, cell.y + cell.h / 2.0f);
}

// Where the divider between two neighbouring pages sits: midway between the left page's
// content and the right page's, or between the two headers when that is all there is.
float dividerPosition(const std::vector<LayoutCell>& cells, const FloatRect& area, const LayoutPageHeader& left,
                      const LayoutPageHeader& right)
{
    auto leftExtent = designRect(left.x, left.y, left.w, left.h);
    // Stays empty when the right page has no cells in this section.
    std::optional<float> rightStart;
    for (const auto& cell : cells)
    {
        // Filtering by area comes first because page numbers can repeat from one section to
        // another.
        if (!centreInside(area, cell))
            continue;
        if (cell.page == left.index)
            leftExtent = leftExtent.getUnion(designRect(cell.x, cell.y, cell.w, cell.h));
        if (cell.page == right.index)
            rightStart = std::min(rightStart.value_or(cell.x), cell.x);
    }

    // Left content ending at 180 and right content starting at 200 put the divider at 190. When
    // the contents overlap or the right page is empty, the gap between the headers is halved
    // instead.
    if (rightStart.has_value() && *rightStart > leftExtent.getRight())
        return (leftExtent.getRight() + *rightStart) / 2.0f;
    return (left.x + left.w + right.x) / 2.0f;
}

// Draws a dark line with a faint light one s pixels to its right. The divider comes in design
// units, but top and bottom are already scaled. The centre is rounded to a whole pixel and the
// width kept at 1 or more, so small scales do not thin the lines away.
void paintDivider(juce::Graphics& g, float divider, float top, float bottom, float s)
{
    const auto px = detail::roundHalfEven(divider * s);
    const auto width = std::max(0.75f * s, 1.0f);
    const auto height = bottom - top;
    if (height <= 0.0f)
        return;
    g.setColour(palette::withAlphaByte(palette::outline, 0x80));
    g.fillRect(FloatRect(px - s / 2.0f, top, width, height));
    g.setColour(palette::withAlphaByte(palette::white, 0x0F));
    g.fillRect(FloatRect(px + s / 2.0f, top, width, height));
}

void paintPageDividers(juce::Graphics& g, const Result& result, const LayoutSection& section, float s)
{
    const auto area = designRect(section.x, section.y, section.w, section.h);
    std::vector<const LayoutPageHeader*> headers;
    for (const auto& header : result.pages)
        if (area.contains(header.x + header.w / 2.0f, header.y + header.h / 2.0f))
            headers.push_back(&header);
    // Pages are paired with their neighbour in this order, so they must run left to right whatever
    // their order in the result.
    std::stable_sort(headers.begin(), headers.end(), [](auto* a, auto* b) { return a->x < b->x; });

    for (size_t i = 1; i < headers.size(); ++i)
    {
        const auto& left = *headers[i - 1];
        const auto& right = *headers[i];
        // Headers more than one unit apart in height are not side by side, so nothing is drawn
        // between them.
        if (std::abs(left.y - right.y) > 1.0f)
            continue;
        const auto divider = dividerPosition(result.cells, area, left, right);
        // In a section at y 0 and 200 high, a header at y 30 and 20 high gives a line from 64 to
        // 178; a section too short for this gets none.
        paintDivider(g, divider, (right.y + right.h + 14.0f) * s, (section.y + section.h - 22.0f) * s, s);
    }
}
} // namespace

void Result::paint(juce::Graphics& g, float s, const PageActivity& pageActive, juce::Point<int> origin) const
{
    // Undoes the origin shift, colour and font for the caller on return.
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(origin);

    for (const auto& section : sections)
    {
        drawPanelCard(g, scaled(designRect(section.x, section.y, section.w, section.h), s), s, true);
        paintSectionTitle(g, section, s);
    }

    // A separate pass, so no section's card or shadow can cover a divider drawn earlier.
    for (const auto& section : sections)
        paintPageDividers(g, *this, section, s);

    const auto chipFont = archivoMediumFont(12.0f * s);
    for (const auto& header : pages)
    {
        // Without a callback each page shows as active.
        const auto active = pageActive ? pageActive(header) : true;
        drawChip(g, scaled(designRect(header.x, header.y, header.w, header.h), s), (header.prominent ? 8.0f : 5.0f) * s,
                 sectionAccentColour(header.index), active, header.title, chipFont, s);
    }

    // Set after the chips, since drawing them may change the colour and font of the context.
    g.setColour(juce::Colour(palette::labelText));
    g.setFont(archivoFont(12.0f * s));
    for (const auto& label : labels)
        g.drawText(label.text, scaled(designRect(label.x, label.y, label.w, label.h), s), juce::Justification::centred,
                   false);
}

} // namespace tw::layout
