// The layout solver on small descriptions: design size, bands and slack, spare sharing, the
// title line, pages, entry placement, the source strip and workspace, and descriptions that
// make no sense at all.
#include "kit/Fonts.h"
#include "kit/layout/LayoutNumbers.h"
#include "kit/layout/LayoutSolver.h"
#include "support/JucePrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace tw::layout;

LayoutRow row(RowKind kind, int widthClass, std::vector<LayoutEntry> entries)
{
    LayoutRow r;
    r.kind = kind;
    r.widthClass = widthClass;
    r.entries = std::move(entries);
    return r;
}

// The id doubles as the name of the solved cell, which is how the tests find the entry again.
LayoutEntry entry(const char* id, int span = 1, ControlKind control = ControlKind::knob)
{
    LayoutEntry e;
    e.id = id;
    e.span = span;
    e.control = control;
    return e;
}

// Takes the node by value, so the caller's node stays unchanged. Rows and columns need an id here
// only to be named in a warning.
LayoutNode withId(LayoutNode node, const char* id)
{
    node.id = id;
    return node;
}

LayoutDescription describe(std::vector<LayoutNode> roots)
{
    LayoutDescription description;
    description.roots = std::move(roots);
    return description;
}

// 84 (view) + 76 + 40.
LayoutNode section200(const char* id)
{
    return makeSection(id, id, { row(RowKind::smallKnobs, 2, {}), row(RowKind::controls, 1, {}) }, "view");
}

// 84 (view) + 76 + 40 + 40.
LayoutNode section240(const char* id)
{
    return makeSection(id, id,
                       { row(RowKind::smallKnobs, 2, {}), row(RowKind::controls, 1, {}), row(RowKind::controls, 1, {}) },
                       "view");
}

// Looks a cell up by name and compares its box. The ASSERT leaves only this helper when the cell
// is missing, so the calling test carries on with its other checks.
void expectCell(const Result& result, const char* name, float x, float y, float w, float h)
{
    SCOPED_TRACE(name);
    const auto* cell = result.findCell(name);
    ASSERT_NE(cell, nullptr);
    EXPECT_FLOAT_EQ(cell->x, x);
    EXPECT_FLOAT_EQ(cell->y, y);
    EXPECT_FLOAT_EQ(cell->w, w);
    EXPECT_FLOAT_EQ(cell->h, h);
}

TEST(LayoutNumbers, RoundHalvesToEvenAndWriteHeightsPlainly)
{
    using namespace tw::layout::detail;
    // Halves go to the even neighbour on both sides of zero, so 1.5 and 2.5 both give 2; the last
    // two pairs show that other values round to the nearest.
    const std::pair<float, float> rounding[] = { { 0.5f, 0.0f }, { 1.5f, 2.0f }, { 2.5f, 2.0f }, { -1.5f, -2.0f },
                                                 { -2.5f, -2.0f }, { 1.49f, 1.0f }, { 2.51f, 3.0f } };
    for (const auto& [value, expected] : rounding)
        EXPECT_EQ(roundHalfEven(value), expected) << value;

    // Six significant digits without an exponent: 1234567 becomes 1234570 and ten million is
    // written out. Negative zero loses its sign.
    const std::pair<float, const char*> texts[] = { { 60.0f, "60" }, { 126.5f, "126.5" }, { 0.1f, "0.1" },
                                                    { 1234567.0f, "1234570" }, { 1.0e7f, "10000000" },
                                                    { -0.0f, "0" }, { 217.33333f, "217.333" } };
    for (const auto& [value, expected] : texts)
        EXPECT_EQ(plainDecimal(value), expected) << value;

    // Converting a NaN or an out-of-range float to int is undefined in C++, so the helper has to
    // settle these cases itself: 0 for NaN, the nearest limit for the rest.
    EXPECT_EQ(toIntSaturated(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(toIntSaturated(1.0e30f), std::numeric_limits<int>::max());
    EXPECT_EQ(toIntSaturated(-1.0e30f), std::numeric_limits<int>::min());
}

TEST(LayoutSolver, WidthFollowsTheHeaderEstimateWhenThereIsNoContent)
{
    struct Case
    {
        const char* name;
        bool reserveA, reserveB;
        int width;
    };
    // Sizes are rounded up to a multiple of 8: the empty name needs 222 and gets 224, "Halcyra"
    // needs 514.86 and gets 520. headerReserveA raises the 120 to 198 and headerReserveB the 40 to
    // 190.
    const Case cases[] = {
        { "", false, false, 224 },       // 120 + 46 + 16 + 40
        { "Halcyra", true, true, 520 },  // 198 + 110.86 + 16 + 190
        { "a b", true, false, 328 },     // the space counts 0.3
        { "x-y", false, false, 256 },    // the dash counts 0.54
    };
    for (const auto& c : cases)
    {
        LayoutDescription description;
        description.name = c.name;
        description.headerReserveA = c.reserveA;
        description.headerReserveB = c.reserveB;
        const auto result = solveLayout(description);
        EXPECT_EQ(result.width, c.width) << c.name;
        // With nothing to lay out, the fixed 86 remain and round up to 88.
        EXPECT_EQ(result.height, 88) << c.name;
        EXPECT_TRUE(result.cells.empty());
        EXPECT_TRUE(result.sections.empty());
        EXPECT_TRUE(result.warnings.isEmpty());
    }
}

TEST(LayoutSolver, WarnsAboutAnUnbalancedBandOnlyAtTheTopLevel)
{
    // 36 + three empty rows with their gaps: 60 high.
    auto narrow = withId(makeColumn({ makeSection("small", "Small", {}), makeRow({}), makeRow({}), makeRow({}) }),
                         "narrow");
    const auto band = makeRow({ section200("tall"), narrow });

    const auto flat = solveLayout(describe({ band }));
    // The difference of 140 is over the limit of 48. The message names the lower child by its id,
    // with its height and that of the band.
    EXPECT_EQ(flat.warnings, juce::StringArray("Unbalanced band: narrow 60 of 200"));
    ASSERT_EQ(flat.sections.size(), 2u);
    EXPECT_FLOAT_EQ(flat.sections[1].y, 48.0f); // laid out all the same
    EXPECT_FLOAT_EQ(flat.sections[1].x, flat.sections[0].x + flat.sections[0].w + 8.0f);

    // The same band inside a column is no longer a root itself, so it goes unreported.
    EXPECT_TRUE(solveLayout(describe({ makeColumn({ band }) })).warnings.isEmpty());

    // 36 + 76 + 40 = 152: exactly 48 below, which is still balanced (its 50 of slack are not).
    const auto balanced = makeRow({ section200("tall"), makeSection("near", "Near", { row(RowKind::smallKnobs, 2, {}),
                                                                                        row(RowKind::controls, 1, {}) }) });
    // The height of 200 + 86 = 286 rounds up to 288 and the band takes the 2. The section then has
    // 202 - 152 = 50 to spare, so its own warning appears although the band counts as balanced.
    EXPECT_EQ(solveLayout(describe({ balanced })).warnings, juce::StringArray("near: vertical slack >48"));
}

TEST(LayoutSolver, SpreadsVerticalSlackEvenlyOverASectionsRowsAndSaysSo)
{
    // The empty first root takes the rounding slack, so "short" gets exactly 60 more than its 180.
    const auto shortSection = makeSection("short", "Short", { row(RowKind::largeKnobs, 0, { entry("a") }),
                                                              row(RowKind::controls, 0, { entry("b") }) });
    const auto result = solveLayout(describe({ makeRow({}), makeColumn({ makeRow({ section240("tall"), shortSection }) }) }));

    EXPECT_EQ(result.warnings, juce::StringArray("short: vertical slack >48"));
    ASSERT_EQ(result.sections.size(), 2u);
    const auto& placed = result.sections[1];
    // The neighbour is 240 high and this section needs 36 + 104 + 40 = 180.
    EXPECT_FLOAT_EQ(placed.h - placed.naturalHeight, 60.0f);
    // Rows start 24 below the section's top, under the title line.
    const auto top = placed.y + 24.0f;
    // Two rows share the 60, so each gets 30, half above and half below. The first moves down by
    // 15; the second follows the 104 high row, the 30 that belong to it and 15 of its own.
    EXPECT_FLOAT_EQ(result.findCell("a")->y, top + 15.0f);
    EXPECT_FLOAT_EQ(result.findCell("b")->y, top + 104.0f + 30.0f + 15.0f);
}

TEST(LayoutSolver, TitleLinePlacesDiceSwitchAndButtonsFromTheRight)
{
    auto section = makeSection("s", "S", { row(RowKind::mediumKnobs, 1, { entry("k") }) });
    section.headerSwitch = HeaderSwitch{ "mode", { "A", "Long" } };
    section.headerButtons = { { "one", "One", false }, { "two", "Two", true } };
    const auto result = solveLayout(describe({ section }));

    const auto& placed = result.sections.front();
    // Everything in the title line is measured leftwards from here, so each width shifts all that
    // is placed after it.
    const auto right = placed.x + placed.w - 12.0f;
    // The expected widths are measured with the same font and size as the solver's, as they depend
    // on the text.
    const auto font = tw::archivoFont(10.5f);
    // Each option of the switch is as wide as its text plus 24, and the switch is the sum of its
    // options.
    const auto switchWidth = font.getStringWidthFloat("A") + 24.0f + font.getStringWidthFloat("Long") + 24.0f;
    const auto twoWidth = font.getStringWidthFloat("Two") + 14.0f, oneWidth = font.getStringWidthFloat("One") + 14.0f;

    expectCell(result, "s$dice", right - 18.0f, placed.y + 3.0f, 18.0f, 18.0f);
    expectCell(result, "mode", right - 22.0f - switchWidth, placed.y + 3.0f, switchWidth, 20.0f);
    // The switch keeps 4 from the 18 wide dice, hence the 22; from there on the gaps are 3.
    // Buttons are placed from the last to the first, which leaves "one" to the left of "two" as in
    // the description.
    const auto twoRight = right - 22.0f - switchWidth - 3.0f;
    expectCell(result, "two", twoRight - twoWidth, placed.y + 3.0f, twoWidth, 20.0f);
    expectCell(result, "one", twoRight - twoWidth - 3.0f - oneWidth, placed.y + 3.0f, oneWidth, 20.0f);

    EXPECT_EQ(result.findCell("mode")->control, ControlKind::headerToggle);
    // The last field of a header button decides its kind: true gives a toggle, false a plain
    // button.
    EXPECT_EQ(result.findCell("two")->control, ControlKind::headerToggle);
    EXPECT_EQ(result.findCell("one")->control, ControlKind::button);
    // The names follow the order of placement: rows first, then the title line from right to left.
    // The dice cell is left out and kept in diceCell.
    EXPECT_EQ(placed.cellNames, juce::StringArray({ "k", "mode", "two", "one" }));
    EXPECT_EQ(placed.diceCell, "s$dice");
}

TEST(LayoutSolver, PagesGetHeadersMarkersAndTheirOwnRowHeights)
{
    LayoutPage first;
    first.name = "first";
    first.title = "First";
    first.prominent = true;
    first.rows = { row(RowKind::smallKnobs, 2, { entry("p1a"), entry("p1b") }) };
    LayoutPage second;
    second.name = "second";
    second.title = "Second";
    // An explicit index is kept instead of the page's position, so this page is number 4 although
    // it comes second.
    second.index = 4;
    second.markers = { { "m", 10 } };
    second.rows = { row(RowKind::smallKnobs, 2, { entry("p2a") }) };

    auto section = makeSection("paged", "Paged", {});
    section.pages = { first, second };
    const auto result = solveLayout(describe({ section }));

    // 36 + 20 + 60 (a small row inside a page) = 116, two pages of 128 plus the insets.
    ASSERT_EQ(result.sections.size(), 1u);
    EXPECT_FLOAT_EQ(result.sections[0].naturalHeight, 116.0f);
    EXPECT_FLOAT_EQ(result.sections[0].w, 280.0f);
    EXPECT_EQ(result.width, 304);
    EXPECT_EQ(result.height, 208); // 202 rounded up: 6 spare for the one row

    // The pages start at 24 and 152, and a header has an inset of 4 on both sides: 128 - 8 = 120
    // wide. On the second page the marker takes its 10 and a gap of 2, which leaves 108.
    expectCell(result, "first", 28, 74, 120, 16);
    expectCell(result, "second", 156, 74, 108, 16);
    // The marker starts 2 after the header ends at 264, and is centred on its 16: 74 + (16 - 10) /
    // 2 = 77.
    expectCell(result, "m", 266, 77, 10, 10);
    // The section starts at 48; 24 for the title line, 20 for the page headers and half of the 6
    // spare give 95.
    expectCell(result, "p1a", 24, 95, 64, 60);
    expectCell(result, "p1b", 88, 95, 64, 60);
    // A row narrower than its page is centred in it: 152 + (128 - 64) / 2 = 184.
    expectCell(result, "p2a", 184, 95, 64, 60);
    EXPECT_EQ(result.findCell("p1a")->page, 0);
    EXPECT_EQ(result.findCell("p2a")->page, 4);
    EXPECT_EQ(result.findCell("first")->control, ControlKind::chip);
    EXPECT_EQ(result.findCell("m")->control, ControlKind::button);

    ASSERT_EQ(result.pages.size(), 2u);
    EXPECT_EQ(result.pages[0].index, 0);
    EXPECT_TRUE(result.pages[0].prominent);
    EXPECT_EQ(result.pages[1].index, 4);
    EXPECT_EQ(result.pages[1].title, "Second");
    EXPECT_FLOAT_EQ(result.pages[1].w, 108.0f);
    // Names are collected page by page: the header, then its markers, then the entries of its
    // rows.
    EXPECT_EQ(result.sections[0].cellNames, juce::StringArray({ "first", "p1a", "p1b", "second", "m", "p2a" }));
}

TEST(LayoutSolver, EntriesSitInTheirRowByControlKindCaptionAndKnobAlignment)
{
    struct Case
    {
        RowKind rowKind;
        ControlKind control;
        const char* caption;
        bool alignToKnob;
        float top, height; // relative to the row's top
        float captionTop;  // relative to the row's top; NAN: no caption
    };
    // The tops follow from centring: (40 - 24) / 2 = 8 and (40 - 26) / 2 = 7. A caption is 14 high
    // and ends where its control starts, so the toggle at 22 has its caption at 8. On small knobs
    // that would be 8 - 14 = -6, above the row, so it goes to 40 instead.
    const Case cases[] = {
        { RowKind::controls, ControlKind::choiceButtons, "", false, 8, 24, NAN },     // centred in the 40 high row
        { RowKind::controls, ControlKind::comboBox, "", false, 7, 26, NAN },     // combo boxes are 26 high
        { RowKind::controls, ControlKind::choiceButtons, "Cap", false, 16, 24, 2 }, // a caption pushes it down
        { RowKind::largeKnobs, ControlKind::knob, "Cap", false, 0, 104, -14 }, // a knob fills its cell
        { RowKind::largeKnobs, ControlKind::toggle, "Cap", true, 22, 24, 8 },    // centred on the large knob
        // The caption would rise above the row: below the knob.
        { RowKind::smallKnobs, ControlKind::toggle, "Cap", true, 8, 24, 40 },
        { RowKind::mediumKnobs, ControlKind::comboBox, "", true, 14, 26, NAN },
        { RowKind::largeKnobs, ControlKind::knob, "", true, 0, 104, NAN },     // knobs are never moved
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row kind " << static_cast<int>(c.rowKind) << ", control "
                                        << static_cast<int>(c.control));
        auto e = entry("e", 1, c.control);
        e.caption = c.caption;
        e.alignToKnob = c.alignToKnob;
        const auto result = solveLayout(describe({ makeSection("s", "S", { row(c.rowKind, 0, { e }) }) }));

        const auto& section = result.sections.front();
        // The one row gets all the slack of its section, half of it above, so positions are
        // compared from the shifted top.
        const auto rowTop = section.y + 24.0f + (section.h - section.naturalHeight) / 2.0f;
        const auto* cell = result.findCell("e");
        ASSERT_NE(cell, nullptr);
        EXPECT_FLOAT_EQ(cell->y - rowTop, c.top);
        EXPECT_FLOAT_EQ(cell->h, c.height);
        // A strip of controls stretches over the section; knob rows keep their 112.
        const auto cellWidth = c.rowKind == RowKind::controls ? section.w - 24.0f : 112.0f;
        // Knobs fill their cell, other controls leave 8 of its width free: 104 of 112 in the large
        // knob row.
        EXPECT_FLOAT_EQ(cell->w, c.control == ControlKind::knob ? cellWidth : cellWidth - 8.0f);
        EXPECT_EQ(cell->rowKind, c.rowKind);
        // NaN is unequal even to itself, so a plain comparison with NAN would never find the rows
        // without a caption.
        if (std::isnan(c.captionTop))
        {
            EXPECT_TRUE(result.labels.empty());
            continue;
        }
        ASSERT_EQ(result.labels.size(), 1u);
        EXPECT_EQ(result.labels[0].text, "Cap");
        EXPECT_FLOAT_EQ(result.labels[0].y - rowTop, c.captionTop);
        // The caption spans the whole cell, even where the control below it is narrower.
        EXPECT_FLOAT_EQ(result.labels[0].w, cellWidth);
        EXPECT_FLOAT_EQ(result.labels[0].h, 14.0f);
    }
}

// A source strip with one item of each sort of width (fixed, flexible, spacer, chip) above a
// workspace of three columns. Only the width of the last column varies, so a caller can make it
// fit or overflow.
LayoutDescription sourceAndWorkspace(float fixedColumnWidth)
{
    LayoutDescription description;
    SourceItem fixed, flexible, spacer, chip;
    fixed.name = "in";
    fixed.kind = ControlKind::comboBox;
    fixed.width = 100;
    flexible.name = "flex";
    flexible.kind = ControlKind::choiceButtons;
    flexible.minWidth = 60;
    spacer.name = "gap";
    spacer.kind = ControlKind::spacer;
    spacer.width = 20;
    chip.name = "chip";
    chip.kind = ControlKind::chip;
    chip.width = 50;
    description.sourceItems = { fixed, flexible, spacer, chip };

    description.workspaceHeight = 100;
    // A column of width 0 takes what is left, the square one is as wide as the band is high, and
    // the last number splits a column into stacked parts.
    description.workspaceColumns = { { "wave", 0.0f, false, 2 }, { "sq", 0.0f, true, 0 }, { "fixed", fixedColumnWidth, false, 0 } };
    return description;
}

TEST(LayoutSolver, SourceStripAndWorkspaceBand)
{
    const auto result = solveLayout(sourceAndWorkspace(120));
    // Source: ceil(16 + 12 + 100 + 60 + 20 + 50) = 258, so 282 wide; 86 + 48 + 108 = 242 high.
    EXPECT_EQ(result.width, 288);
    EXPECT_EQ(result.height, 248);
    EXPECT_TRUE(result.warnings.isEmpty());

    expectCell(result, "$source", 12, 48, 264, 40);
    expectCell(result, "in", 20, 56, 100, 24);
    // The 182 are the other three items and three gaps of 4. The flexible item gets its minimum of
    // 60 plus the 6 spare from rounding the width.
    expectCell(result, "flex", 124, 56, 66, 24); // 264 - 16 - 182
    // The spacer fills 194 to 214 and has a gap of 4 on both sides. The chip is 16 high and
    // centred on the 24 of the others.
    expectCell(result, "chip", 218, 60, 50, 16); // after the spacer
    // A spacer takes room in the strip but gives no cell that a component could be placed on.
    EXPECT_EQ(result.findCell("gap"), nullptr);
    EXPECT_EQ(result.findCell("flex")->control, ControlKind::choiceButtons);

    // The band takes the 6 of slack: 106 high.
    expectCell(result, "$work", 12, 96, 264, 106);
    // What is left after the square, the fixed column and two gaps of 8: 264 - 106 - 120 - 16 =
    // 22.
    expectCell(result, "wave", 12, 96, 22, 106);
    // The two parts share the height less a gap of 4: (106 - 4) / 2 = 51, so the second starts at
    // 96 + 51 + 4 = 151.
    expectCell(result, "wave/0", 12, 96, 22, 51);
    expectCell(result, "wave/1", 12, 151, 22, 51);
    expectCell(result, "sq", 42, 96, 106, 106);
    expectCell(result, "fixed", 156, 96, 120, 106);
}

TEST(LayoutSolver, NarrowWorkspaceWarnsAndRootsFollowTheBand)
{
    auto description = sourceAndWorkspace(300);
    description.roots = { makeSection("after", "After", {}) };
    const auto result = solveLayout(description);

    // The fixed column of 300 alone is wider than the 264 there are. The solver reports it and
    // still lays out the rest.
    EXPECT_EQ(result.warnings, juce::StringArray("Workspace narrower than its fixed parts"));
    // 36 + 86 + 48 + 108 = 278: 2 of slack for the band, none for the root.
    expectCell(result, "$work", 12, 96, 264, 102);
    ASSERT_EQ(result.sections.size(), 1u);
    // The band ends at 96 + 102 = 198 and the first root follows after a gap of 8.
    EXPECT_FLOAT_EQ(result.sections[0].y, 206.0f);
    EXPECT_FLOAT_EQ(result.sections[0].h, 36.0f);
}

// The least a result must meet for whatever input: a design size in multiples of 8 and, unless the
// case is excused, finite positions for cells and captions.
void expectSane(const Result& result, bool finiteCells)
{
    EXPECT_EQ(result.width % 8, 0);
    EXPECT_EQ(result.height % 8, 0);
    if (!finiteCells)
        return;
    for (const auto& cell : result.cells)
        EXPECT_TRUE(std::isfinite(cell.x) && std::isfinite(cell.y) && std::isfinite(cell.w) && std::isfinite(cell.h))
            << cell.name;
    for (const auto& label : result.labels)
        EXPECT_TRUE(std::isfinite(label.x) && std::isfinite(label.y));
}

TEST(LayoutSolver, NonsenseDescriptionsStillGiveAResult)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto huge = std::numeric_limits<int>::max();

    auto emptyPages = makeSection("", "", {});
    // Both pages have no name, no title and no rows, so their header cells also share one empty
    // name.
    emptyPages.pages = { LayoutPage{}, LayoutPage{} };
    auto zeroWidthStretch = makeRow({ makeRow({}), makeRow({}), makeRow({}) });
    // The stretching child sits among children without a width of their own, so there is no width
    // to share in proportion.
    zeroWidthStretch.children[1].stretch = true;
    auto oddMarkers = makeSection("m", "m", {});
    LayoutPage page;
    // A negative marker would widen its header instead of narrowing it, and the largest int
    // overflows if anything is added to it as an int.
    page.markers = { { "neg", -30 }, { "", huge } };
    oddMarkers.pages = { page };
    auto blankSwitch = makeSection("", "", {});
    blankSwitch.headerSwitch = HeaderSwitch{};
    blankSwitch.headerButtons = { HeaderButton{} };

    struct Case
    {
        const char* what;
        LayoutDescription description;
        bool finiteCells = true;
    };
    std::vector<Case> cases;
    cases.push_back({ "section without rows", describe({ makeSection("", "", {}) }) });
    cases.push_back({ "pages without rows", describe({ emptyPages }) });
    cases.push_back({ "zero spans in a strip",
                      describe({ makeSection("z", "", { row(RowKind::controls, 0, { entry("a", 0, ControlKind::choiceButtons),
                                                                                   entry("b", 0, ControlKind::comboBox) }) }) }) });
    // The spans add up to 0, so dividing the width by their total would give infinities or NaN.
    cases.push_back({ "spans that cancel",
                      describe({ makeSection("c", "", { row(RowKind::controls, 2, { entry("a", 3, ControlKind::choiceButtons),
                                                                                   entry("b", -3, ControlKind::choiceButtons) }) }) }) });
    cases.push_back({ "huge span", describe({ makeSection("h", "", { row(RowKind::largeKnobs, 0, { entry("a", huge) }) }) }) });
    // A description may hold any value for a kind.
    const auto unknownRow = row(static_cast<RowKind>(-5), 99, { entry("", 1, static_cast<ControlKind>(-1)) });
    cases.push_back({ "unknown kinds and classes", describe({ makeSection("u", "", { unknownRow }) }) });
    cases.push_back({ "empty rows and columns", describe({ makeRow({}), makeColumn({}), makeColumn({ makeRow({}) }) }) });
    cases.push_back({ "zero-width children with a stretch", describe({ zeroWidthStretch }) });
    cases.push_back({ "odd page markers", describe({ oddMarkers }) });
    cases.push_back({ "blank switch and button", describe({ blankSwitch }) });
    cases.push_back({ "unknown node kind", describe({ withId(makeSection("", "", {}), "x") }) });
    // Changes the case pushed just above, once its description is in the vector, so these two
    // lines must stay together.
    cases.back().description.roots.front().kind = 42;

    LayoutDescription spacersOnly;
    spacersOnly.sourceItems = { SourceItem{ "", "", ControlKind::spacer, 0.0f, -500, {} } };
    spacersOnly.workspaceHeight = -50;
    spacersOnly.workspaceColumns = { WorkspaceColumn{ "", 0.0f, false, -3 }, WorkspaceColumn{ "", 0.0f, false, 0 } };
    cases.push_back({ "spacers and a negative band", spacersOnly });

    LayoutDescription hugeBand;
    hugeBand.workspaceHeight = huge;
    // The largest int as height combines with a square column, which takes its width from that
    // height, and with 1000 stacked parts.
    hugeBand.workspaceColumns = { WorkspaceColumn{ "w", 0.0f, true, 1000 } };
    cases.push_back({ "huge band", hugeBand });

    LayoutDescription notANumber;
    notANumber.sourceItems = { SourceItem{ "s", "", ControlKind::knob, nan, 0, {} } };
    notANumber.workspaceHeight = 10;
    notANumber.workspaceColumns = { WorkspaceColumn{ "w", nan, false, 2 } };
    // The NaN widths may reach the cells, so only the design size is checked here; it must still
    // be a whole multiple of 8.
    cases.push_back({ "NaN widths", notANumber, false });

    // Not const, so that each description can be moved into the solver. That empties it, but it is
    // used once, and finiteCells is a separate member that the move leaves alone.
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        expectSane(solveLayout(std::move(c.description)), c.finiteCells);
    }
}

} // namespace
