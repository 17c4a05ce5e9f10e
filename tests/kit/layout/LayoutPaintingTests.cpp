// Painting a solved layout: titles that keep out of the dice corner, page dividers and chips,
// captions.
#include "kit/Palette.h"
#include "kit/layout/LayoutSolver.h"
#include "support/LayoutPictures.h"

#include <gtest/gtest.h>

namespace
{
using namespace tw::layout;

using test::paintLayout;

// Counts the pixels of the area whose brightness is above 0.35, which takes in text but leaves out
// the panel behind it. The right and bottom edges are exclusive, so areas that touch never count a
// pixel twice.
int brightPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt(x, y).getBrightness() > 0.35f ? 1 : 0;
    return count;
}

// Builds a placed section by hand, without the solver. The box runs from 10 to 130 across and 10
// to 70 down, and since h equals naturalHeight there is no slack to spread. An empty diceCell
// stands for a section without dice.
LayoutSection section(const char* title, bool withDice)
{
    LayoutSection s;
    s.id = "s";
    s.title = title;
    s.x = 10;
    s.y = 10;
    s.w = 120;
    s.h = 60;
    s.naturalHeight = 60;
    s.diceCell = withDice ? "s$dice" : "";
    return s;
}

TEST(LayoutPainting, LongTitlesShrinkAndKeepOutOfTheDiceCorner)
{
    for (const auto withDice : { true, false })
    {
        SCOPED_TRACE(withDice ? "with dice" : "without dice");
        Result result;
        result.width = 140;
        result.height = 80;
        result.sections = { section("an exceedingly long section title", withDice) };
        const auto image = paintLayout(result, 1.0f);

        // The title runs from x 22; the dice take the last 22 of the 96 + 22 available.
        EXPECT_GT(brightPixels(image, { 22, 12, 74, 20 }), 20);
        // The box ends at 130 and the inset is 12, so the title line ends at 118 and the dice
        // begin at 96. The area starts at 97, one column clear of that border.
        const auto inDiceCorner = brightPixels(image, { 97, 12, 21, 20 });
        // The run without dice proves that this title is long enough to reach the corner;
        // otherwise the zero count with dice would pass for a short title too.
        if (withDice)
            EXPECT_EQ(inDiceCorner, 0);
        else
            EXPECT_GT(inDiceCorner, 0);
        EXPECT_EQ(brightPixels(image, { 119, 10, 21, 24 }), 0); // never past the inset
    }
}

// Runs one section with two pages through the solver, so the painting tests see real solved
// positions. The left page has two knobs and the right one a single knob, which leaves empty space
// on both sides of the divider.
Result pagedLayout()
{
    LayoutRow wide;
    wide.kind = RowKind::smallKnobs;
    wide.widthClass = 2;
    wide.entries = { { "p1a", 1, ControlKind::knob, {}, false }, { "p1b", 1, ControlKind::knob, {}, false } };
    LayoutRow narrow = wide;
    narrow.entries = { { "p2a", 1, ControlKind::knob, {}, false } };

    LayoutPage first, second;
    first.name = "first";
    first.title = "First";
    first.rows = { wide };
    second.name = "second";
    second.title = "Second";
    second.rows = { narrow };

    auto paged = makeSection("paged", "Paged", {});
    paged.pages = { first, second };
    LayoutDescription description;
    description.roots = { paged };
    return solveLayout(description);
}

TEST(LayoutPagePainting, DividerSitsBetweenTheLeftPagesContentAndTheRightPages)
{
    const auto result = pagedLayout();
    ASSERT_EQ(result.pages.size(), 2u);
    // Left page content ends at 152, the right page's knob starts at 184: the divider is at 168,
    // from 14 below the headers (104) to 22 above the section's bottom.
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE(scale);
        const auto image = paintLayout(result, scale);
        // Takes design coordinates and scales them to pixels, so the same points are checked at
        // both scales.
        const auto at = [&](float x, float y)
        { return image.getPixelAt(juce::roundToInt(x * scale), juce::roundToInt(y * scale)); };
        // Taken from the solved section because its height includes the slack from rounding the
        // design size.
        const auto bottom = result.sections[0].y + result.sections[0].h - 22.0f;

        // Both points lie in the empty stretch between 152 and 184 at the same height, so only the
        // divider at 168 can make them differ.
        EXPECT_NE(at(168, 130), at(176, 130));
        EXPECT_NE(at(168, bottom - 2), at(176, bottom - 2));
        EXPECT_EQ(at(168, 100), at(176, 100)); // above the divider
        EXPECT_EQ(at(168, bottom + 4), at(176, bottom + 4));
    }
}

TEST(LayoutPagePainting, ChipsWearTheirPageAccentAndDimWhenInactive)
{
    const auto result = pagedLayout();
    const auto active = paintLayout(result, 1.0f);
    // The callback tells for each header whether its page is active. Neither page sets an index,
    // so the solver has to number them for this to dim the first page alone.
    const auto inactive = paintLayout(result, 1.0f, [](const LayoutPageHeader& header) { return header.index != 0; });

    // Inside the first chip, clear of its text: the first accent is lavender, the second teal.
    const auto firstActive = active.getPixelAt(36, 82), firstInactive = inactive.getPixelAt(36, 82);
    EXPECT_GT(firstActive.getBlue(), firstActive.getGreen());
    EXPECT_GT(firstActive.getBrightness(), firstInactive.getBrightness());
    // The pages are 128 wide, so x 164 is the same spot in the second chip as x 36 in the first.
    EXPECT_EQ(active.getPixelAt(164, 82), inactive.getPixelAt(164, 82)); // the second page stays active
    const auto second = active.getPixelAt(164, 82);
    EXPECT_GT(second.getGreen(), second.getRed());
}

TEST(LayoutPainting, CaptionsAreCentredInTheirBox)
{
    Result result;
    result.width = 120;
    result.height = 40;
    result.labels = { { "Caption", 20, 10, 80, 14 } };
    const auto image = paintLayout(result, 1.0f);

    EXPECT_GT(brightPixels(image, { 20, 10, 80, 14 }), 10);
    // The strips above and below the box, over the full width of the picture: the text must not
    // spill out vertically.
    EXPECT_EQ(brightPixels(image, { 0, 0, 120, 10 }) + brightPixels(image, { 0, 24, 120, 16 }), 0);
    // The outer 10 units at both ends of the box must stay dark; a caption set against either edge
    // would light one of them.
    EXPECT_EQ(brightPixels(image, { 20, 10, 10, 14 }) + brightPixels(image, { 90, 10, 10, 14 }), 0); // centred
}

// A made-up panel with pages, markers, a header switch and captions, drawn at scale 2 into
// build/*/tests/layout-pages.png.
TEST(LayoutPagePainting, DrawsAPanelWithPagesAndCaptions)
{
    LayoutEntry retrigger{ "retrig", 1, ControlKind::toggle, "Retrig", true };
    LayoutRow knobs;
    knobs.kind = RowKind::mediumKnobs;
    knobs.widthClass = 1;
    knobs.entries = { { "rate", 1, ControlKind::knob, {}, false }, { "depth", 1, ControlKind::knob, {}, false }, retrigger };
    LayoutRow strip;
    strip.kind = RowKind::controls;
    strip.widthClass = 1;
    strip.entries = { { "shape", 2, ControlKind::comboBox, "Shape", false }, { "phase", 1, ControlKind::choiceButtons, "Phase", false } };

    LayoutPage first, second, third;
    first.name = "lfo1";
    first.title = "LFO 1";
    first.prominent = true;
    first.rows = { knobs, strip };
    second = first;
    second.name = "lfo2";
    second.title = "LFO 2";
    second.prominent = false;
    second.markers = { { "lfo2-on", 12 } };
    third = second;
    // The copy brings along the marker of the second page, so the markers are emptied below;
    // otherwise two cells would be named "lfo2-on".
    third.name = "lfo3";
    third.title = "LFO 3";
    third.markers = {};

    auto modulation = makeSection("mod", "Modulation", {});
    modulation.pages = { first, second, third };
    modulation.headerSwitch = HeaderSwitch{ "sync", { "Free", "Sync" } };
    LayoutDescription description;
    description.name = "Pages";
    description.roots = { modulation };
    const auto result = solveLayout(description);
    // Three pages with the captions Retrig, Shape and Phase each give nine; the knobs have empty
    // captions and add none.
    EXPECT_EQ(result.labels.size(), 9u);
    EXPECT_TRUE(result.warnings.isEmpty());

    auto image = paintLayout(result, 2.0f, [](const LayoutPageHeader& header) { return header.index != 2; });
    // A juce::Image shares its pixels when it is assigned, so a real copy is needed to keep the
    // outlines out of the upper picture.
    auto outlined = image.createCopy();
    test::outlineCells(outlined, result, 2.0f);
    juce::Image sheet(juce::Image::ARGB, image.getWidth(), 2 * image.getHeight(), true);
    {
        // The inner scope ends the Graphics before the sheet is written to its file.
        juce::Graphics g(sheet);
        g.drawImageAt(image, 0, 0);
        g.drawImageAt(outlined, 0, image.getHeight());
    }
    EXPECT_TRUE(test::writeTestPicture(sheet, "layout-pages.png"));
}

} // namespace
