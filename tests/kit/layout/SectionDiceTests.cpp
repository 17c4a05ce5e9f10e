// Section dice on a hand-made layout: which parameters a section shows, which sections get a
// dice, and what a click does.
#include "kit/HelpTexts.h"
#include "kit/PropertyKeys.h"
#include "kit/layout/SectionDice.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{

// An empty dice name leaves the section without a dice cell, as gamma below relies on.
tw::layout::LayoutSection section(const char* id, const char* title, juce::StringArray cells, const char* dice)
{
    tw::layout::LayoutSection s;
    s.id = id;
    s.title = title;
    s.cellNames = std::move(cells);
    s.diceCell = dice;
    return s;
}

class SectionDiceTest : public ::testing::Test
{
protected:
    SectionDiceTest()
    {
        // Each section covers one case: alpha has several cells, beta is filled by a component
        // from another parent, gamma names no dice cell, delta holds only a parameter the filter
        // refuses, and no component stands in epsilon's cell.
        layout.sections = { section("alpha", "Alpha", { "x", "y", "v" }, "alpha$dice"),
                            section("beta", "Beta", { "z" }, "beta$dice"),
                            section("gamma", "Gamma", { "w" }, ""),
                            section("delta", "Delta", { "q" }, "delta$dice"),
                            section("epsilon", "Epsilon", { "nothing" }, "epsilon$dice") };

        editor.addAndMakeVisible(panel);
        // No layout cell is set on cx and cy, so their parameter IDs have to match alpha's cell
        // names. They sit one level below the editor, which makes collecting descend into
        // children.
        panel.addAndMakeVisible(tag(cx, "x"));
        panel.addAndMakeVisible(tag(cy, "y"));
        juce::Array<juce::var> more { "y2", "y" };
        cy.getProperties().set(tw::keys::parameterIDs, more); // with its own ID again: counted once
        editor.addAndMakeVisible(tag(elsewhere, "x2", "z"));  // sits in the panel, stands in beta's cell
        editor.addAndMakeVisible(tag(excluded, "out", "q"));
        // addChildComponent leaves it invisible, so "h" counts for alpha only when hidden
        // components are included.
        editor.addChildComponent(tag(hidden, "h", "v"));
        editor.addAndMakeVisible(tag(untagged, ""));
    }

    // Returns the component so that tagging can be nested in the call that adds it. An empty ID or
    // a null cell leaves that property unset rather than set to an empty value.
    static juce::Component& tag(juce::Component& component, const char* id, const char* cell = nullptr)
    {
        if (juce::String(id).isNotEmpty())
            component.getProperties().set(tw::keys::parameterID, id);
        if (cell != nullptr)
            component.getProperties().set(tw::keys::layoutCell, cell);
        return component;
    }

    // The filter refuses only "out", which leaves delta without parameters. The click callback
    // records its arguments in clicks, so a test can check both what was sent and how often.
    void attach(tw::SectionDice::Overrides overrides = {})
    {
        dice.attach(editor, layout, [](const juce::String& id) { return id != "out"; },
                    [this](const juce::String& id, const juce::StringArray& ids) { clicks.push_back({ id, ids }); },
                    std::move(overrides), "Randomize this section");
    }

    // triggerClick only posts a message, so the queue has to be pumped before the effects can be
    // checked. The button must exist, since the pointer is not tested here.
    void click(const juce::String& cell)
    {
        button(cell)->triggerClick();
        test::pumpMessages(30);
    }

    // Returns null when no dice has that cell name.
    tw::IconButton* button(const juce::String& cell)
    {
        for (auto& [name, b] : dice.getDice())
            if (name == cell)
                return b.get();
        return nullptr;
    }

    tw::layout::Result layout;
    juce::Component editor, panel, cx, cy, elsewhere, excluded, hidden, untagged;
    // Declared after the components, so it is destroyed first and its buttons go while the editor
    // still exists.
    tw::SectionDice dice;
    std::vector<std::pair<juce::String, juce::StringArray>> clicks;
};

TEST_F(SectionDiceTest, CollectsTheParametersShownInASection)
{
    attach();
    struct Case
    {
        const char* section;
        bool visibleOnly;
        juce::StringArray expected;
    };
    // The first two rows differ only by the hidden "h". "y" appears once although cy names it
    // twice, and a section ID the layout doesn't have gives an empty list.
    const Case cases[] = { { "alpha", false, { "x", "y", "y2", "h" } },
                           { "alpha", true, { "x", "y", "y2" } },
                           { "beta", true, { "x2" } },
                           { "delta", false, {} }, // filtered out
                           { "gamma", false, {} },
                           { "unknown", false, {} } };
    for (const auto& c : cases)
        EXPECT_EQ(dice.collect(c.section, c.visibleOnly), c.expected) << c.section << (c.visibleOnly ? " visible" : "");
}

TEST_F(SectionDiceTest, OnlySectionsWithADiceCellAndParametersGetADice)
{
    attach();
    juce::StringArray cells;
    for (auto& [name, b] : dice.getDice())
    {
        cells.add(name);
        EXPECT_EQ(b->getParentComponent(), &editor);
        EXPECT_EQ(b->getName(), name);
        EXPECT_EQ(b->getIconKind(), tw::IconKind::dice);
        EXPECT_TRUE(b->isVisible());
    }
    // Gamma has no dice cell, delta has nothing left after the filter and epsilon has no
    // component, so two of the five sections remain, in layout order.
    EXPECT_EQ(cells, juce::StringArray({ "alpha$dice", "beta$dice" }));
    EXPECT_EQ(editor.getChildren().getLast(), button("beta$dice")); // on top of the controls
    EXPECT_EQ(button("alpha$dice")->getProperties()[tw::keys::helpName].toString(), "Random Alpha");
    EXPECT_EQ(button("alpha$dice")->getProperties()[tw::keys::helpText].toString(), "Randomize this section");

    // Attaching again replaces the buttons.
    const auto children = editor.getNumChildComponents();
    attach();
    // Two more children here would mean that the first pair of buttons was left behind.
    EXPECT_EQ(editor.getNumChildComponents(), children);
}

TEST_F(SectionDiceTest, AClickRandomisesWhatIsShownNow)
{
    attach();
    click("alpha$dice");
    // Hidden after attaching and between two clicks: "x" must drop out of the second list, which
    // shows that parameters are collected at the click and not at attach.
    cx.setVisible(false);
    click("alpha$dice");
    elsewhere.setVisible(false);
    click("beta$dice"); // collects nothing: no call at all

    // Stops the test before the indexing below if a call is lacking.
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].first, "alpha");
    EXPECT_EQ(clicks[0].second, juce::StringArray({ "x", "y", "y2" }));
    EXPECT_EQ(clicks[1].second, juce::StringArray({ "y", "y2" }));
}

TEST_F(SectionDiceTest, AnOverrideGivesADiceThatRunsOnlyItsAction)
{
    int overrideRuns = 0;
    tw::SectionDice::Overrides overrides;
    // Epsilon collects no parameters, so its dice comes from the override alone. Alpha would have
    // one anyway, and there the override has to replace the usual action.
    overrides["epsilon"] = { "Roll the epsilon", [&overrideRuns] { ++overrideRuns; } };
    overrides["alpha"] = { "Roll alpha your way", [&overrideRuns] { overrideRuns += 10; } };
    attach(std::move(overrides));

    ASSERT_NE(button("epsilon$dice"), nullptr);
    EXPECT_EQ(button("epsilon$dice")->getProperties()[tw::keys::helpText].toString(), "Roll the epsilon");
    click("epsilon$dice");
    click("alpha$dice");
    // The steps of 1 and 10 tell the two actions apart: 11 is one run of each.
    EXPECT_EQ(overrideRuns, 11);
    EXPECT_TRUE(clicks.empty());
}

} // namespace
