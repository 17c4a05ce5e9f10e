// The generic editor on the product and on the framework's small test product: grid, design
// size, resize rules, cell geometry, and its pictures at scale 1 and 1.5.
#include "framework/editor/GenericEditor.h"
#include "framework/editor/Knob.h"
#include "framework/editor/ParamButton.h"
#include "framework/editor/ParamChoice.h"
#include "product/Halcyra.h"
#include "support/LayoutPictures.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{

// The product has its own editor; the generic one is built on it directly.
std::unique_ptr<ambient::GenericEditor> genericEditorOn(ambient::BaseProcessor& processor)
{
    return std::make_unique<ambient::GenericEditor>(processor);
}

template <typename Kind>
int countOf(const ambient::GenericEditor& editor)
{
    int count = 0;
    for (const auto& control : editor.getControls())
        if (dynamic_cast<Kind*>(control.get()) != nullptr)
            ++count;
    return count;
}

TEST(GenericEditor, TheProductGetsSixByThreeAtNineHundredBy468)
{
    halcyra::Halcyra processor;
    auto editor = genericEditorOn(processor);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getColumns(), 6);
    EXPECT_EQ(editor->getRows(), 3);
    EXPECT_EQ(editor->getWidth(), 900);
    EXPECT_EQ(editor->getHeight(), 468);
    const auto* constrainer = editor->getConstrainer();
    EXPECT_EQ(constrainer->getMinimumWidth(), 540);
    EXPECT_EQ(constrainer->getMinimumHeight(), 280);
    EXPECT_EQ(constrainer->getMaximumWidth(), 2250);
    EXPECT_EQ(constrainer->getMaximumHeight(), 1170);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 900.0 / 468.0);
    EXPECT_FALSE(editor->isLayoutInstalled());
    EXPECT_TRUE(editor->getSectionDice().getDice().empty());

    // One control per parameter by kind: "interval" is a choice, "freeze" a toggle.
    EXPECT_EQ(editor->getControls().size(), 15u);
    EXPECT_EQ(countOf<ambient::ParamChoice>(*editor), 1);
    EXPECT_EQ(countOf<ambient::ParamButton>(*editor), 1);
    EXPECT_EQ(countOf<ambient::Knob>(*editor), 13);
}

TEST(GenericEditor, TheKeyboardReachesEveryControlInGridOrder)
{
    halcyra::Halcyra processor;
    auto editor = genericEditorOn(processor);
    const auto& controls = editor->getControls();
    // After the header's controls, each control of the grid by what takes its focus: its own
    // stop, and the Mix knob's padlock after its dial.
    std::vector<int> reached;
    for (auto* entry : editor->readingOrder())
        for (size_t i = 0; i < controls.size(); ++i)
            if (entry == controls[i].get() || controls[i]->isParentOf(entry))
            {
                EXPECT_TRUE(entry->getWantsKeyboardFocus()) << i;
                reached.push_back(static_cast<int>(i));
            }
    std::vector<int> expected;
    for (int i = 0; i < static_cast<int>(controls.size()); ++i)
    {
        expected.push_back(i);
        if (processor.getParameters()[i]->getName(64) == "Mix")
            expected.push_back(i); // the padlock
    }
    EXPECT_EQ(reached, expected);
}

TEST(GenericEditor, GridColumnsFollowTheNumberOfControls)
{
    const std::pair<int, int> cases[] = { { 0, 1 }, { 1, 1 }, { 4, 4 }, { 5, 4 }, { 8, 4 }, { 9, 5 },
                                          { 10, 5 }, { 11, 6 }, { 15, 6 }, { 40, 6 } };
    for (const auto& [controls, columns] : cases)
        EXPECT_EQ(ambient::GenericEditor::columnsFor(controls), columns) << controls;

    // The small test product, which has no editor of its own: the framework gives it the generic
    // one, with five parameters in four columns and two rows.
    test::TestProcessor small;
    std::unique_ptr<juce::AudioProcessorEditor> created(small.createEditor());
    auto* editor = dynamic_cast<ambient::GenericEditor*>(created.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getColumns(), 4);
    EXPECT_EQ(editor->getRows(), 2);
    EXPECT_EQ(editor->getWidth(), 900);
    EXPECT_EQ(editor->getHeight(), 346);
}

TEST(GenericEditor, CellsAtScaleOneAndAHalf)
{
    halcyra::Halcyra processor;
    auto editor = genericEditorOn(processor);
    editor->setSize(1350, 702);
    const auto area = editor->getContentArea();
    for (const auto& control : editor->getControls())
    {
        EXPECT_EQ(control->getWidth(), 142);
        if (dynamic_cast<ambient::Knob*>(control.get()) != nullptr)
            EXPECT_EQ(control->getHeight(), 169); // 183 - 2 * 7
        else if (dynamic_cast<ambient::ParamButton*>(control.get()) != nullptr)
            EXPECT_EQ(control->getHeight(), 45);
        else
            EXPECT_EQ(control->getHeight(), 81);
        EXPECT_TRUE(area.contains(control->getBounds())) << control->getBounds().toString();
    }
    // Six columns of 156 centred in 1350: 207 on either side.
    EXPECT_EQ(editor->getControls().front()->getX(), 207 + 7);
    EXPECT_EQ(editor->getControls().front()->getY(), 54 + 24 + 7);
}

TEST(GenericEditor, PicturesAtScaleOneAndOneAndAHalf)
{
    halcyra::Halcyra processor;
    auto editor = genericEditorOn(processor);
    for (const auto& [scale, name] : { std::pair { 1.0f, "generic-editor@1x.png" }, { 1.5f, "generic-editor@1.5x.png" } })
    {
        editor->setSize(juce::roundToInt(900 * scale), juce::roundToInt(468 * scale));
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        ASSERT_TRUE(test::writeTestPicture(image, name));

        // The preset bar starts clear of the title and the tagline painted before it.
        const auto titles = ambient::headerTitlesRight({ 0.0f, 0.0f, 900.0f * scale, 36.0f * scale }, scale,
                                                       { processor.getDisplayName(), processor.getHeaderSubtitle() });
        EXPECT_GT(static_cast<float>(editor->getPresetBar().getX()), titles);
        EXPECT_LT(editor->getPresetBar().getRight(), editor->getRandomBar().getX());

        // Every control draws something in its cell, over the frame it sits on.
        for (const auto& control : editor->getControls())
        {
            const auto bounds = control->getBounds();
            int lit = 0;
            for (int y = bounds.getY(); y < bounds.getBottom(); y += 2)
                for (int x = bounds.getX(); x < bounds.getRight(); x += 2)
                    if (image.getPixelAt(x, y).getBrightness() > 0.35f)
                        ++lit;
            EXPECT_GT(lit, 10) << control->getName() << " at " << scale;
        }
    }
}

} // namespace
