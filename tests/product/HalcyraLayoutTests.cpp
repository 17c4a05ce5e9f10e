// The reverb editor's panel, solved: every rectangle of the five sections, checked as a table.
#include "kit/Palette.h"
#include "kit/layout/LayoutSolver.h"
#include "product/HalcyraLayout.h"
#include "support/JucePrinters.h"
#include "support/LayoutPictures.h"

#include <gtest/gtest.h>

namespace
{
using tw::layout::LayoutCell;
using tw::layout::Result;

// Solved on the first call and kept for the whole run, so the tests that only read the panel share
// one result. The tests that alter the description solve their own copy and never touch this one.
const Result& solvedPanel()
{
    static const auto result = tw::layout::solveLayout(halcyra::makeLayoutDescription());
    return result;
}

// One row of a table, in the panel's unscaled units. The name is a section title in one table and
// a cell name in the other.
struct ExpectedRect
{
    const char* name;
    float x, y, w, h;
};

// Uses EXPECT throughout, so one wrong rectangle reports all its wrong sides, and the trace adds
// the row's name to each message.
void expectRect(const ExpectedRect& expected, float x, float y, float w, float h)
{
    SCOPED_TRACE(expected.name);
    // A third such as 217.333 stands in the table as 217.33, which is 0.0033 off and still passes.
    constexpr float tolerance = 0.005f; // the table gives two decimals
    EXPECT_NEAR(x, expected.x, tolerance);
    EXPECT_NEAR(y, expected.y, tolerance);
    EXPECT_NEAR(w, expected.w, tolerance);
    EXPECT_NEAR(h, expected.h, tolerance);
}

TEST(HalcyraLayout, SolvesToTheDesignSizeWithoutWarnings)
{
    const auto& result = solvedPanel();
    EXPECT_EQ(result.width, 872);
    EXPECT_EQ(result.height, 336);
    // On failure the message prints the warnings themselves, one to a line.
    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.joinIntoString("\n");
    EXPECT_TRUE(result.pages.empty());
    EXPECT_TRUE(result.labels.empty());
}

TEST(HalcyraLayout, SectionPanelsShareTheSpareWidthAndHeight)
{
    // Across: margins of 12, gaps of 8 and widths 362 + 277 + 193 add up to 872. Down: Space and
    // Tone need 126 + 112 and a gap of 8, which is 246 of the 250 available, so each grows by 2,
    // to 128 and 114.
    const ExpectedRect expected[] = {
        { "Decay", 12, 48, 362, 250 },  { "Space", 382, 48, 277, 128 },  { "Tone", 382, 184, 277, 114 },
        { "Motion", 667, 48, 193, 128 }, { "Output", 667, 184, 193, 114 },
    };
    const auto& sections = solvedPanel().sections;
    // Must stop the test on a mismatch, as the loop uses the same index for the table and would
    // read past its end.
    ASSERT_EQ(sections.size(), std::size(expected));
    for (size_t i = 0; i < sections.size(); ++i)
    {
        EXPECT_EQ(sections[i].title, expected[i].name);
        expectRect(expected[i], sections[i].x, sections[i].y, sections[i].w, sections[i].h);
    }
    // The natural height is what a section needs before spare height is added: Decay needs 228 but
    // is solved at 250 to fill the row.
    EXPECT_FLOAT_EQ(sections[0].naturalHeight, 228.0f);
    EXPECT_FLOAT_EQ(sections[1].naturalHeight, 126.0f);
    EXPECT_FLOAT_EQ(sections[2].naturalHeight, 112.0f);
}

TEST(HalcyraLayout, EveryCellLandsWhereTheKnobMetricsExpectIt)
{
    // Knob rows are centred in their section. Decay spans 12 to 374, middle 193, so three knobs of
    // 112 start at 193 - 168 = 25. Each dice cell sits 3 below its section's top and ends 12 short
    // of its right edge: 374 - 12 - 18 = 344.
    const ExpectedRect expected[] = {
        { "tail", 24, 72, 338, 48 },
        { "decay", 25, 125.5f, 112, 104 },
        { "blur", 137, 125.5f, 112, 104 },
        { "shimmer", 249, 125.5f, 112, 104 },
        { "interval", 28, 248.5f, 217.33f, 24 },
        { "freeze", 253.33f, 248.5f, 104.67f, 24 },
        { "size", 394.5f, 73, 84, 90 },
        { "predelay", 478.5f, 73, 84, 90 },
        { "diffusion", 562.5f, 73, 84, 90 },
        { "damping", 424.5f, 209, 64, 76 },
        { "lowcut", 488.5f, 209, 64, 76 },
        { "highcut", 552.5f, 209, 64, 76 },
        { "flutter", 679.5f, 73, 84, 90 },
        { "mod", 763.5f, 73, 84, 90 },
        { "mix", 699.5f, 209, 64, 76 },
        { "output", 763.5f, 209, 64, 76 },
        { "decay-section$dice", 344, 51, 18, 18 },
        { "space$dice", 629, 51, 18, 18 },
        { "tone$dice", 629, 187, 18, 18 },
        { "motion$dice", 830, 51, 18, 18 },
        { "output-section$dice", 830, 187, 18, 18 },
    };
    const auto& result = solvedPanel();
    // Equal counts together with every name found below mean that the panel has no cell the table
    // leaves out. A mismatch needn't stop the test, since the loop looks cells up by name.
    EXPECT_EQ(result.cells.size(), std::size(expected));
    for (const auto& rect : expected)
    {
        const auto* cell = result.findCell(rect.name);
        ASSERT_NE(cell, nullptr) << rect.name;
        expectRect(rect, cell->x, cell->y, cell->w, cell->h);
        // The panel has no pages, and its cells carry -1 as their page.
        EXPECT_EQ(cell->page, -1);
    }
}

TEST(HalcyraLayout, CellsCarryTheirRowKindAndControl)
{
    struct Kinds
    {
        const char* name;
        tw::layout::RowKind rowKind;
        tw::layout::ControlKind control;
    };
    using tw::layout::ControlKind;
    using tw::layout::RowKind;
    // A sample, not the whole panel: it covers the three knob sizes and each control kind the
    // panel's cells are checked for, including a dice cell, which counts as a button in a controls
    // row.
    const Kinds expected[] = {
        { "tail", RowKind::controls, ControlKind::view },
        { "decay", RowKind::largeKnobs, ControlKind::knob },
        { "interval", RowKind::controls, ControlKind::choiceButtons },
        { "freeze", RowKind::controls, ControlKind::toggle },
        { "size", RowKind::mediumKnobs, ControlKind::knob },
        { "damping", RowKind::smallKnobs, ControlKind::knob },
        { "mod", RowKind::mediumKnobs, ControlKind::knob },
        { "space$dice", RowKind::controls, ControlKind::button },
    };
    for (const auto& kinds : expected)
    {
        const auto* cell = solvedPanel().findCell(kinds.name);
        ASSERT_NE(cell, nullptr) << kinds.name;
        EXPECT_EQ(cell->rowKind, kinds.rowKind) << kinds.name;
        EXPECT_EQ(cell->control, kinds.control) << kinds.name;
    }
}

TEST(HalcyraLayout, SectionsListTheirCellsAndDiceSeparately)
{
    // Relies on the section order of the table above: Decay first, Output last.
    const auto& decay = solvedPanel().sections.front();
    EXPECT_EQ(decay.id, "decay-section");
    EXPECT_EQ(decay.cellNames, juce::StringArray({ "tail", "decay", "blur", "shimmer", "interval", "freeze" }));
    // The dice cell is named apart from cellNames, so code that walks a section's cells by that
    // list does not meet it, though findCell does find it.
    EXPECT_EQ(decay.diceCell, "decay-section$dice");

    const auto& output = solvedPanel().sections.back();
    EXPECT_EQ(output.cellNames, juce::StringArray({ "mix", "output" }));
    EXPECT_EQ(output.diceCell, "output-section$dice");
}

// Draws the panels at scale 1 and 2 into build/*/tests/halcyra-layout.png, so anyone can look.
TEST(HalcyraLayout, PaintsFiveTitledPanels)
{
    const auto& result = solvedPanel();
    const auto one = test::paintLayout(result, 1.0f), two = test::paintLayout(result, 2.0f);
    const auto window = juce::Colour(tw::palette::window);

    for (const auto& [image, scale] : { std::pair{ &one, 1.0f }, std::pair{ &two, 2.0f } })
    {
        SCOPED_TRACE(scale);
        // Takes panel coordinates and applies the scale here, so the same points are checked in
        // both pictures.
        const auto at = [&, &img = *image](float x, float y)
        { return img.getPixelAt(juce::roundToInt(x * scale), juce::roundToInt(y * scale)); };
        for (const auto& section : result.sections)
        {
            SCOPED_TRACE(section.title);
            EXPECT_GT(at(section.x + section.w / 2, section.y + section.h / 2).getBrightness(),
                      window.getBrightness() + 0.02f);

            // Counts bright samples in a strip near the section's top left, where the title is
            // drawn. Steps of half a unit visit every pixel at scale 2, and at scale 1 may count a
            // pixel more than once, so the limit is a low bar rather than a measure of the text.
            int titleInk = 0;
            for (float x = section.x + 12; x < section.x + 80; x += 0.5f)
                for (float y = section.y + 6; y < section.y + 18; y += 0.5f)
                    titleInk += at(x, y).getBrightness() > 0.45f ? 1 : 0;
            EXPECT_GT(titleInk, 10);
        }
        // Gaps between the panels show the window, darkened at most by the panels' shadows.
        for (const auto& gap : { juce::Point{ 378.0f, 150.0f }, { 520.0f, 180.0f }, { 663.0f, 100.0f } })
            EXPECT_LE(at(gap.x, gap.y).getBrightness(), window.getBrightness()) << gap.toString();
        EXPECT_EQ(at(600, 320), window); // below the panels, where the help bar goes
    }

    // Top: the panels, and beside them the same with every cell outlined; below: scale 2.
    auto outlined = one.createCopy();
    // Drawn on a deep copy: a plain juce::Image copy shares its pixels, and the outlines would
    // show up in the first picture too.
    test::outlineCells(outlined, result, 1.0f);
    juce::Image sheet(juce::Image::ARGB, two.getWidth(), one.getHeight() + two.getHeight(), true);
    {
        // The block ends the Graphics before the sheet is written, so that all drawing has reached
        // the image.
        juce::Graphics g(sheet);
        g.drawImageAt(one, 0, 0);
        g.drawImageAt(outlined, one.getWidth(), 0);
        g.drawImageAt(two, 0, one.getHeight());
    }
    EXPECT_TRUE(test::writeTestPicture(sheet, "halcyra-layout.png"));
}

} // namespace

namespace
{

// How the solver shares out the panel's spare width and drops a dice cell, on the real panel.
TEST(HalcyraLayoutSolving, SharesSpareWidthByWidthOrGivesItAllToTheStretchingChild)
{
    // The widths without spare are 360, 276 and 192, and 4 are left over. Shared by width they go
    // 2, 1 and 1, giving 362, 277 and 193; a stretching child takes all 4, so Space becomes 280 or
    // Decay 364.
    struct Case
    {
        const char* stretching; // section id marked stretch, or empty
        float decay, space, motion;
    };
    const Case cases[] = { { "", 362, 277, 193 }, { "space", 360, 280, 192 }, { "decay-section", 364, 276, 192 } };
    for (const auto& c : cases)
    {
        // Built afresh for each case, so that no stretch mark carries over.
        auto description = halcyra::makeLayoutDescription();
        auto& root = description.roots.front();
        // Reaches the nodes by position: the Decay section, then Space, the first child of the
        // middle column. The assignment also clears the mark on the node that isn't named.
        for (auto* node : { &root.children[0], &root.children[1].children[0] })
            node->stretch = node->id == c.stretching;

        const auto result = tw::layout::solveLayout(description);
        SCOPED_TRACE(c.stretching);
        // Index 2 is skipped, as Tone shares its column with Space.
        EXPECT_FLOAT_EQ(result.sections[0].w, c.decay);
        EXPECT_FLOAT_EQ(result.sections[1].w, c.space);
        EXPECT_FLOAT_EQ(result.sections[3].w, c.motion);
        // However the spare is shared, the last column ends at 872 - 12 = 860.
        EXPECT_FLOAT_EQ(result.sections[3].x + result.sections[3].w, 860.0f);
    }
}

TEST(HalcyraLayoutSolving, SectionWithoutDiceGetsNoDiceCell)
{
    auto description = halcyra::makeLayoutDescription();
    description.roots.front().children[0].dice = false;
    const auto result = tw::layout::solveLayout(description);

    // Without dice the lookup gives null and the section's diceCell is empty, while its six
    // ordinary cells and the other sections' dice stay.
    EXPECT_EQ(result.findCell("decay-section$dice"), nullptr);
    EXPECT_TRUE(result.sections[0].diceCell.isEmpty());
    EXPECT_EQ(result.sections[0].cellNames.size(), 6);
    EXPECT_NE(result.findCell("space$dice"), nullptr);
}

TEST(HalcyraLayoutSolving, PanelKnobsShareTheirEdgesAtAnyScale)
{
    // Fractional scales show rounding errors. At 1.37, rounding position and width apart would end
    // decay at 34 + 153 = 187, while blur starts at 187.69, rounded to 188, leaving a gap of one
    // pixel.
    for (const auto scale : { 0.6f, 1.0f, 1.37f, 1.7321f, 2.5f })
    {
        SCOPED_TRACE(scale);
        juce::Component decay, blur, shimmer;
        solvedPanel().placeComponent(decay, "decay", scale);
        solvedPanel().placeComponent(blur, "blur", scale);
        solvedPanel().placeComponent(shimmer, "shimmer", scale);
        EXPECT_EQ(decay.getRight(), blur.getX());
        EXPECT_EQ(blur.getRight(), shimmer.getX());
    }
}

} // namespace
