// Section dice on the reverb's own layout, with real controls tagged with their cells as the
// editor tags them: which sections get a dice, and what a click moves.
#include "framework/editor/Knob.h"
#include "framework/editor/ParamButton.h"
#include "framework/editor/ParamChoice.h"
#include "kit/ComponentHints.h"
#include "kit/layout/LayoutSolver.h"
#include "kit/layout/SectionDice.h"
#include "product/Halcyra.h"
#include "product/HalcyraLayout.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{

// Holds one real control for each layout cell that is named after a parameter, all children of a
// plain component that stands in for the editor. The dice are attached to that component last,
// with the processor deciding which parameters may be randomised and doing the randomising.
class HalcyraDice : public ::testing::Test
{
protected:
    HalcyraDice()
    {
        for (const auto& cell : layout.cells)
        {
            auto* parameter = processor.getParameterState().getParameter(cell.name);
            // Cells that are not named after a parameter get no control here.
            if (parameter == nullptr)
                continue;
            std::unique_ptr<juce::Component> control;
            // Choice and bool parameters are picked out first; whatever remains becomes a knob.
            if (dynamic_cast<juce::AudioParameterChoice*>(parameter) != nullptr)
                control = std::make_unique<ambient::ParamChoice>(processor, cell.name);
            else if (dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr)
                control = std::make_unique<ambient::ParamButton>(processor, cell.name, parameter->getName(32));
            else
                control = std::make_unique<ambient::Knob>(processor, cell.name, parameter->getName(32));
            tw::setLayoutIdentity(*control, cell.name, cell.name);
            editor.addAndMakeVisible(*control);
            controls[cell.name] = std::move(control);
        }
        dice.attach(editor, layout, [this](const juce::String& id) { return processor.isRandomisable(id); },
                    [this](const juce::String&, const juce::StringArray& ids) { processor.randomizeSection(ids); }, {},
                    "Randomize only this section, by the Random amount; undo restores it");
        // At the full Random amount a click changes values as far as it can, so a control that
        // should move is unlikely to look still.
        processor.setRandomAmount(1.0f);
    }

    void click(const juce::String& cell)
    {
        // A name that matches no dice clicks nothing, and a test that expects no change would then
        // pass for the wrong reason.
        for (auto& [name, button] : dice.getDice())
            if (name == cell)
                button->triggerClick();
        // triggerClick only posts a message; the click takes effect once the message loop has run.
        test::pumpMessages(5);
    }

    std::map<juce::String, float> values()
    {
        std::map<juce::String, float> result;
        // The cast result is used unchecked, so every parameter of the processor must be a
        // RangedAudioParameter. Values are the normalised 0 to 1 ones, compared exactly by the
        // tests.
        for (auto* parameter : processor.getParameters())
            result[dynamic_cast<juce::RangedAudioParameter*>(parameter)->getParameterID()] = parameter->getValue();
        return result;
    }

    halcyra::Halcyra processor;
    tw::layout::Result layout = tw::layout::solveLayout(halcyra::makeLayoutDescription());
    juce::Component editor;
    std::map<juce::String, std::unique_ptr<juce::Component>> controls;
    // Declared last, so it is destroyed first, while the controls, the editor component and the
    // processor its callbacks use still exist.
    tw::SectionDice dice;
};

TEST_F(HalcyraDice, EverySectionButOutputGetsADice)
{
    juce::StringArray cells;
    for (auto& [name, button] : dice.getDice())
        cells.add(name);
    EXPECT_EQ(cells, juce::StringArray({ "decay-section$dice", "space$dice", "tone$dice", "motion$dice" }));
}

TEST_F(HalcyraDice, TheDecayDiceMovesItsSectionOnly)
{
    const juce::StringArray moving { "decay", "blur", "shimmer", "interval" };
    std::set<juce::String> moved;
    // One draw may land on the value a parameter already has, so moves are gathered over 60
    // clicks, while everything outside the list must hold still in each single round.
    for (int round = 0; round < 60; ++round)
    {
        const auto before = values();
        click("decay-section$dice");
        for (const auto& [id, value] : values())
        {
            if (!moving.contains(id))
                ASSERT_EQ(value, before.at(id)) << id << " moved, round " << round;
            else if (value != before.at(id))
                moved.insert(id);
        }
    }
    EXPECT_EQ(moved.size(), 4u); // each of them moved at some point

    // A hidden control drops out of the next click.
    controls["shimmer"]->setVisible(false);
    const auto shimmer = processor.getParameterState().getParameter("shimmer")->getValue();
    for (int round = 0; round < 20; ++round)
        click("decay-section$dice");
    EXPECT_EQ(processor.getParameterState().getParameter("shimmer")->getValue(), shimmer);
}

TEST_F(HalcyraDice, AClickThatCollectsNothingRecordsNoUndoStep)
{
    click("space$dice");
    const auto steps = processor.getHistorySize();
    // A first click that is recorded proves the dice works, so the unchanged count below can only
    // come from the hidden controls.
    ASSERT_GT(steps, 0);
    for (const auto* id : { "size", "predelay", "diffusion" })
        controls[id]->setVisible(false);
    click("space$dice");
    EXPECT_EQ(processor.getHistorySize(), steps);
}

} // namespace
