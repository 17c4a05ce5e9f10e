// Putting components on solved cells: shared edges at any scale, unknown cells, the page
// accent on sliders and coordinates seen from the editor.
#include "kit/PropertyKeys.h"
#include "kit/ComponentHints.h"
#include "kit/layout/LayoutSolver.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace tw::layout;

// Makes a cell with a fixed row and control kind, since placement is tested by name, position and
// page alone. Page -1 marks a cell outside the pages.
LayoutCell cell(const char* name, float x, float y, float w, float h, int page = -1)
{
    return { name, x, y, w, h, RowKind::controls, ControlKind::knob, page };
}

TEST(LayoutPlacement, NeighbouringCellsShareTheirEdgesAtAnyScale)
{
    Result result;
    // Each neighbour starts exactly where the last cell ends: 0.3 + 10.45 = 10.75, 10.75 + 7.2 =
    // 17.95, and 1.7 + 5.25 = 6.95 downwards. This holds on screen only if edges are rounded, not
    // sizes: at scale 1, "a" with a rounded width would end at 0 + 10 = 10 while "b" starts at 11.
    result.cells = { cell("a", 0.3f, 1.7f, 10.45f, 5.25f), cell("b", 10.75f, 1.7f, 7.2f, 5.25f),
                     cell("c", 17.95f, 1.7f, 3.3f, 5.25f), cell("below", 0.3f, 6.95f, 10.45f, 3.0f) };
    for (const auto scale : { 0.6f, 1.0f, 1.37f, 1.7321f, 2.5f })
    {
        SCOPED_TRACE(scale);
        juce::Component a, b, c, below;
        result.placeComponent(a, "a", scale);
        result.placeComponent(b, "b", scale);
        result.placeComponent(c, "c", scale);
        result.placeComponent(below, "below", scale);
        EXPECT_EQ(a.getRight(), b.getX());
        EXPECT_EQ(b.getRight(), c.getX());
        EXPECT_EQ(a.getBottom(), below.getY());
        EXPECT_EQ(a.getX(), juce::roundToInt(0.3f * scale));
    }
}

TEST(LayoutPlacement, EdgesRoundHalvesToEven)
{
    Result result;
    result.cells = { cell("half", 0.5f, 1.5f, 2.0f, 1.0f) }; // edges 0.5, 1.5, 2.5, 2.5
    juce::Component component;
    result.placeComponent(component, "half", 1.0f);
    // The left edge 0.5 goes to 0, the top 1.5 to 2, and right and bottom 2.5 both to 2. The
    // height therefore collapses to 0, although the cell is 1 high.
    EXPECT_EQ(component.getBounds(), juce::Rectangle<int>(0, 2, 2, 0));
}

TEST(LayoutPlacement, UnknownCellHidesTheComponent)
{
    Result panel;
    panel.cells = { cell("a", 2.0f, 2.0f, 10.0f, 10.0f) };
    juce::Component component;
    // Starts from real bounds, so that empty bounds afterwards must come from the placement.
    component.setBounds(10, 10, 50, 50);
    panel.placeComponent(component, "no such cell", 1.5f);
    EXPECT_EQ(component.getBounds(), juce::Rectangle<int>());
    panel.placeComponent(component, "", 1.5f);
    EXPECT_EQ(component.getBounds(), juce::Rectangle<int>());
}

TEST(LayoutPlacement, SlidersInsidePagesTakeThePageAccent)
{
    Result result;
    // Page 7 is past the last accent and is expected to wrap round to that of page 1.
    result.cells = { cell("paged", 0, 0, 10, 10, 2), cell("wrapped", 10, 0, 10, 10, 7), cell("plain", 20, 0, 10, 10) };
    const auto arcOf = [](const juce::Component& c) { return c.getProperties()[tw::keys::arcColour]; };
    const auto accent = [](int page) { return juce::var(static_cast<int>(tw::sectionAccentColour(page).getARGB())); };

    juce::Slider direct;
    result.placeComponent(direct, "paged", 1.0f);
    EXPECT_EQ(arcOf(direct), accent(2));

    // The accent has to reach a slider held by another component, while the holder itself gets no
    // property.
    juce::Component holder;
    juce::Label label;
    juce::Slider inside;
    holder.addAndMakeVisible(label);
    holder.addAndMakeVisible(inside);
    result.placeComponent(holder, "wrapped", 1.0f);
    EXPECT_EQ(arcOf(inside), accent(1));
    EXPECT_TRUE(arcOf(holder).isVoid());

    juce::Slider outside;
    result.placeComponent(outside, "plain", 1.0f);
    EXPECT_TRUE(arcOf(outside).isVoid());
}

struct BareEditor : juce::AudioProcessorEditor
{
    explicit BareEditor(juce::AudioProcessor& owner) : juce::AudioProcessorEditor(owner) {}
};

TEST(LayoutPlacement, ComponentsLandOnTheirCellAsSeenFromTheEditor)
{
    Result result;
    result.cells = { cell("target", 120, 60, 30, 20) };
    // Declared outside the inner scope because the editor refers to it and must be destroyed
    // first.
    test::TestProcessor processor;
    {
        BareEditor editor(processor);
        editor.setBounds(0, 0, 400, 300);
        juce::Component group, nested, direct;
        group.setBounds(100, 50, 200, 200);
        editor.addAndMakeVisible(group);
        group.addAndMakeVisible(nested);
        editor.addAndMakeVisible(direct);

        result.placeComponent(nested, "target", 2.0f);
        // The cell at scale 2 is at 240, 120 in the editor; less the group's offset of 100, 50
        // that gives 140, 70.
        EXPECT_EQ(nested.getBounds(), juce::Rectangle<int>(140, 70, 60, 40));
        EXPECT_EQ(editor.getLocalArea(&nested, nested.getLocalBounds()), juce::Rectangle<int>(240, 120, 60, 40));
        result.placeComponent(direct, "target", 2.0f);
        EXPECT_EQ(direct.getBounds(), juce::Rectangle<int>(240, 120, 60, 40));
    }

    // Without an editor above it, the child takes the cell's coordinates as they are and the
    // parent's offset is not subtracted.
    juce::Component noEditor, child;
    noEditor.setBounds(100, 50, 200, 200);
    noEditor.addAndMakeVisible(child);
    result.placeComponent(child, "target", 1.0f);
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(120, 60, 30, 20));
}

} // namespace
