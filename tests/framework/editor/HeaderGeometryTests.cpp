// The header's arrangement: both kinds of editor put their bars, and the bars their buttons, where
// layOutHeader, arrangePresetBar and arrangeRandomBar say, at every size a host may give; and at
// every width the bars stay inside the band, clear of the titles and of each other, with the help
// bar along the bottom.
#include "framework/editor/GenericEditor.h"
#include "framework/editor/HeaderGeometry.h"
#include "framework/editor/RandomAmountLabel.h"
#include "framework/processor/BaseProcessor.h"
#include "kit/ChoiceBox.h"
#include "product/Halcyra.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{

// The sizes and the scale are read from the live editor, so this has to be called after setSize;
// an input taken earlier would describe the previous size. The title texts and the product key
// come from the processor instead.
ambient::HeaderInput inputOf(ambient::EditorBase& editor, ambient::BaseProcessor& processor, bool layoutDriven)
{
    return { editor.getWidth(), editor.getHeight(), editor.getScale(), editor.getLayoutWidth(), layoutDriven,
             { processor.getDisplayName(), processor.getHeaderSubtitle() }, processor.getProductKey() };
}

// The bounds of the first child of `bar` that `matches`, or empty ones.
juce::Rectangle<int> childBounds(juce::Component& bar, const std::function<bool(juce::Component&)>& matches)
{
    for (auto* child : bar.getChildren())
        if (matches(*child))
            return child->getBounds();
    // A child that is not found counts as an empty rectangle, so the comparison fails wherever the
    // arrangement gives that part some area.
    return {};
}

juce::Rectangle<int> named(juce::Component& bar, const char* name)
{
    return childBounds(bar, [name](juce::Component& c) { return c.getName() == name; });
}

template <typename T>
juce::Rectangle<int> ofType(juce::Component& bar)
{
    return childBounds(bar, [](juce::Component& c) { return dynamic_cast<T*>(&c) != nullptr; });
}

// The bars' buttons where arrangePresetBar and arrangeRandomBar put them.
void expectBarPartsWhereItSays(ambient::EditorBase& editor, bool layoutDriven)
{
    auto& preset = editor.getPresetBar();
    // The arrangement gets only the bar's size, so its rectangles are relative to the bar's own
    // corner. The children's getBounds() is relative to the same corner, which is why the two
    // compare directly.
    const auto p = ambient::arrangePresetBar(preset.getWidth(), preset.getHeight(), layoutDriven);
    EXPECT_EQ(named(preset, "prev"), p.previous);
    EXPECT_EQ(named(preset, "preset"), p.name);
    EXPECT_EQ(named(preset, "next"), p.next);
    EXPECT_EQ(named(preset, "save"), p.save);

    auto& random = editor.getRandomBar();
    const auto r = ambient::arrangeRandomBar(random.getWidth(), random.getHeight(), layoutDriven, layoutDriven);
    EXPECT_EQ(named(random, "undo"), r.undo);
    EXPECT_EQ(named(random, "redo"), r.redo);
    // This button is picked out by its type and the text on it, unlike undo and redo, which are
    // found by component name.
    EXPECT_EQ(childBounds(random, [](juce::Component& c) {
                  auto* button = dynamic_cast<juce::TextButton*>(&c);
                  return button != nullptr && button->getButtonText() == "Random";
              }),
              r.random);
    // The two kinds of bar show the amount with different components: a RandomAmountLabel in the
    // layout-driven one, a slider in the generic one. Only the layout-driven bar has its rate box
    // checked.
    if (layoutDriven)
    {
        EXPECT_EQ(ofType<tw::ChoiceBox>(random), r.rate);
        EXPECT_EQ(ofType<ambient::RandomAmountLabel>(random), r.amount);
    }
    else
        EXPECT_EQ(childBounds(random, [](juce::Component& c) { return dynamic_cast<juce::Slider*>(&c) != nullptr; }), r.amount);
}

// Resizes one editor through the sizes in turn, so each size also tests the move from the one
// before. The bars are checked first, then the parts inside them.
void expectBarsWhereItSays(ambient::EditorBase& editor, ambient::BaseProcessor& processor, bool layoutDriven,
                           const std::vector<juce::Point<int>>& sizes)
{
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.toString());
        editor.setSize(size.x, size.y);
        // Worked out after setSize, because inputOf reads the width, height and scale that the
        // editor has by then.
        const auto rects = ambient::layOutHeader(inputOf(editor, processor, layoutDriven));
        EXPECT_EQ(editor.getPresetBar().getBounds(), rects.presetBar);
        EXPECT_EQ(editor.getRandomBar().getBounds(), rects.randomBar);
        EXPECT_EQ(editor.getHelpBar().getBounds(), rects.helpBar);
        // An empty rectangle is how the layout says that the compare bar has no place. The editor
        // must then hide the bar, and its bounds no longer matter.
        EXPECT_EQ(editor.getCompareBar().isVisible(), !rects.compareBar.isEmpty());
        if (!rects.compareBar.isEmpty())
        {
            EXPECT_EQ(editor.getCompareBar().getBounds(), rects.compareBar);
            auto& compare = editor.getCompareBar();
            const auto c = ambient::arrangeCompareBar(compare.getWidth(), compare.getHeight());
            EXPECT_EQ(compare.getSlots().getBounds(), c.slots);
            EXPECT_EQ(compare.getCopyButton().getBounds(), c.copy);
        }
        expectBarPartsWhereItSays(editor, layoutDriven);
    }
}

// Sizes within the limits, on and off the aspect ratio (a host may impose any).
const std::vector<juce::Point<int>> productSizes { { 872, 336 }, { 523, 202 }, { 1308, 504 }, { 2180, 840 },
                                                  { 1000, 700 }, { 1300, 400 }, { 700, 336 } };

TEST(HeaderGeometry, BothKindsOfEditorPutTheirBarsWhereItSays)
{
    halcyra::Halcyra product;
    // createEditor hands over a new editor that the caller owns. Being declared after the product,
    // it is destroyed first, while its processor still exists. An editor of another type would
    // make the cast null and stop the test at the next line.
    std::unique_ptr<ambient::EditorBase> layoutEditor(dynamic_cast<ambient::EditorBase*>(product.createEditor()));
    ASSERT_NE(layoutEditor, nullptr);
    // The first four sizes are the 872 by 336 design at scales 1, 0.6, 1.5 and 2.5, rounded to
    // whole pixels; the last three leave its aspect ratio.
    expectBarsWhereItSays(*layoutEditor, product, true, productSizes);

    test::TestProcessor plain;
    ambient::GenericEditor generic(plain);
    expectBarsWhereItSays(generic, plain, false, { { 800, 500 }, { 480, 300 }, { 1200, 750 }, { 2000, 1250 }, { 900, 468 } });
}

// Asks layOutHeader directly, without an editor, so many widths can be swept cheaply. The texts
// are fixed here and do not depend on what a product calls itself.
TEST(HeaderGeometry, BarsStayInTheBandClearOfTheTitlesAndOfEachOther)
{
    const ambient::HeaderTexts texts { "Velorin", "Shimmer cloud reverb" };
    // Steps of 37 from 523 give 45 widths, the last being 2151. Most scales are uneven fractions,
    // so rounding errors of a pixel between neighbouring bars would show.
    for (const bool layoutDriven : { true, false })
        for (int width = 523; width <= 2180; width += 37)
        {
            SCOPED_TRACE(juce::String(layoutDriven ? "layout " : "generic ") + juce::String(width));
            // The scale follows from the width against the 872 design: at 523 it is about 0.6,
            // which makes the height 202 and the 36-unit band 22 pixels.
            const auto s = static_cast<float>(width) / 872.0f;
            const auto height = juce::roundToInt(336.0f * s);
            const auto r = ambient::layOutHeader({ width, height, s, 872, layoutDriven, texts, "Halcyra" });
            const auto band = juce::roundToInt(36.0f * s);
            const auto titlesRight = ambient::headerTitlesRight({ 0.0f, 0.0f, static_cast<float>(width), 36.0f * s }, s, texts);

            for (const auto& bar : { r.presetBar, r.randomBar })
            {
                EXPECT_GE(bar.getY(), 0);
                EXPECT_LE(bar.getBottom(), band);
                EXPECT_GT(bar.getWidth(), 0);
            }
            EXPECT_GE(static_cast<float>(r.presetBar.getX()), titlesRight);
            // getRight() is the first pixel past a bar, so equality means that the two bars touch
            // without overlapping. The compare bar below is held to more: at least one pixel must
            // stay free before the preset bar.
            EXPECT_LE(r.presetBar.getRight(), r.randomBar.getX());
            // The product's design has room for the A/B pair at every scale; the generic editor has none.
            EXPECT_EQ(r.compareBar.isEmpty(), !layoutDriven);
            if (layoutDriven)
            {
                EXPECT_GE(static_cast<float>(r.compareBar.getX()), titlesRight);
                EXPECT_LT(r.compareBar.getRight(), r.presetBar.getX());
                EXPECT_EQ(r.compareBar.getY(), r.presetBar.getY());
                EXPECT_EQ(r.compareBar.getHeight(), r.presetBar.getHeight());
            }
            EXPECT_LT(r.randomBar.getRight(), width); // the brand's place at the right stays free
            // The expected rectangle borrows the help bar's own height, so this fixes its full
            // width and its place on the bottom edge but not how tall it is. The next line only
            // rules out a height of zero.
            EXPECT_EQ(r.helpBar, juce::Rectangle<int>(0, height - r.helpBar.getHeight(), width, r.helpBar.getHeight()));
            EXPECT_GT(r.helpBar.getHeight(), 0);
        }
}

// Narrower designs: the pair goes before the preset bar has less than 220 design units.
TEST(HeaderGeometry, ThePairGivesWayOnNarrowDesignsAndThePresetBarKeepsItsRoom)
{
    const ambient::HeaderTexts texts { "Velorin", "Shimmer cloud reverb" };
    bool shown = false, hidden = false;
    // Width and design width are the same number and the scale is 1, so pixels equal design units
    // and the 220 below can be compared as it stands.
    for (int design = 560; design <= 1200; design += 8)
    {
        SCOPED_TRACE(design);
        const auto r = ambient::layOutHeader({ design, 400, 1.0f, design, true, texts, "Halcyra" });
        EXPECT_GT(r.presetBar.getWidth(), 0);
        // Without the pair, the preset bar only has to have some width; the 220 minimum is checked
        // only where the pair is shown.
        if (r.compareBar.isEmpty())
        {
            hidden = true;
            continue;
        }
        shown = true;
        EXPECT_GE(r.presetBar.getWidth(), 220);
        EXPECT_LT(r.compareBar.getRight(), r.presetBar.getX());
    }
    // Both cases must have come up between 560 and 1200. Otherwise the sweep would have missed the
    // point where the pair gives way, and the checks of one case would have passed without
    // running.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hidden);
}

} // namespace
