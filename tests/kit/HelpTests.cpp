/*
 * Checks how the help bar turns a component into a name, a value and a sentence. The first tests
 * cover the texts alone: a lookup by product and parameter id, then a keyword search in a name.
 * The fixture builds an editor holding a panel and a bar. HelpBar::describe starts at a component
 * and looks up through its parents towards the editor, while showFor keeps the result in the bar
 * and reports whether it changed.
 */
#include "kit/HelpBar.h"
#include "kit/HelpTexts.h"

#include <gtest/gtest.h>

namespace
{

TEST(HelpTexts, ProductSentencesByExactIdOrLongestSuffix)
{
    EXPECT_EQ(tw::lookupHelpText("Halcyra", "shimmer"), "Amount of pitch-shifted shimmer");
    // These two ids are matched by their ending, so a prefix such as tail_ or wet_ does not need
    // an entry of its own.
    EXPECT_EQ(tw::lookupHelpText("Halcyra", "tail_mix"), "Balance between the dry signal and the cloud");
    EXPECT_EQ(tw::lookupHelpText("Halcyra", "wet_highcut"), "Removes high frequencies from the cloud");
    // Ids are case-sensitive, and an unknown id or product gives an empty string, not a general
    // sentence.
    EXPECT_EQ(tw::lookupHelpText("Halcyra", "Shimmer"), "");
    EXPECT_EQ(tw::lookupHelpText("Halcyra", "nothing"), "");
    EXPECT_EQ(tw::lookupHelpText("Elsewhere", "shimmer"), "");
}

TEST(HelpTexts, KeywordsAreSearchedInOrder)
{
    EXPECT_EQ(tw::keywordHelpText("Dry/wet Mix"), "Balance between the dry and processed signal");
    EXPECT_EQ(tw::keywordHelpText("LFO Rate"), "Speed of the LFO");
    // Order matters when a name holds two keywords: Pre-delay also contains delay, and Delay
    // Feedback must reach the feedback sentence, so the more specific words have to win over a
    // plain delay.
    EXPECT_EQ(tw::keywordHelpText("Pre-delay"), "Time before the reverb starts");
    EXPECT_EQ(tw::keywordHelpText("Delay Feedback"), "How many delay repeats you hear");
    // Starts with Pre like Pre-delay does, but that alone must not bring up the reverb sentence.
    EXPECT_EQ(tw::keywordHelpText("Previous preset"), "");
    EXPECT_EQ(tw::keywordHelpText(""), "");
}

class HelpBarTick : public ::testing::Test
{
protected:
    HelpBarTick()
    {
        editor.setBounds(0, 0, 400, 300);
        // The tests add local components to the panel. A juce::Component leaves its parent when it
        // is destroyed, so they need no clean-up.
        editor.addAndMakeVisible(panel);
        panel.setBounds(0, 0, 400, 260);
        editor.addAndMakeVisible(bar);
        bar.setBounds(0, 280, 400, 20);
        bar.setIdleText("ambient cloud reverb");
    }

    tw::HelpBar::Shown describe(const juce::Component& c) { return tw::HelpBar::describe(&c, &editor); }

    juce::Component editor, panel;
    tw::HelpBar bar;
};

TEST_F(HelpBarTick, HelpPropertiesWinAndEmptyTextFallsBackToKeywords)
{
    juce::TextButton previous("<");
    panel.addAndMakeVisible(previous);
    // An empty help text still goes through the keyword search by name. Previous preset matches
    // nothing and stays empty, while Output further down finds a sentence. The button's own
    // caption is not used, since the help name comes first.
    tw::setHelp(previous, "Previous preset", "");
    auto shown = describe(previous);
    EXPECT_EQ(shown.name, "Previous preset");
    EXPECT_EQ(shown.text, "");

    juce::Component label;
    panel.addAndMakeVisible(label);
    tw::setHelp(label, "Output", "");
    EXPECT_EQ(describe(label).text, "Output level");

    tw::setHelp(panel, "Panel", "The whole panel");
    juce::Component inner;
    panel.addAndMakeVisible(inner);
    EXPECT_EQ(describe(inner).name, "Panel"); // found on the way up
}

TEST_F(HelpBarTick, SlidersGiveTheirNameValueAndTooltip)
{
    juce::Slider rate;
    rate.setName("LFO RATE");
    rate.setRange(0.0, 10.0);
    rate.setValue(2.5);
    rate.setTextValueSuffix(" Hz");
    panel.addAndMakeVisible(rate);

    auto shown = describe(rate);
    // Capitals are softened word by word, but LFO keeps its own.
    EXPECT_EQ(shown.name, "LFO Rate");
    // Compared with the slider's own formatting, so the number of decimals does not matter here.
    EXPECT_EQ(shown.value, rate.getTextFromValue(2.5));
    EXPECT_TRUE(shown.value.endsWith(" Hz"));
    EXPECT_EQ(shown.text, "Speed of the LFO");

    rate.setTooltip("How fast it wobbles");
    // The result is a snapshot, so describe must be called again after a change. The tooltip now
    // replaces the keyword sentence, and the name stays.
    shown = describe(rate);
    EXPECT_EQ(shown.name, "LFO Rate");
    EXPECT_EQ(shown.text, "How fast it wobbles");
}

TEST_F(HelpBarTick, ButtonsAndChoicesNameThemselves)
{
    juce::TextButton dryWet("DRY/WET MIX");
    panel.addAndMakeVisible(dryWet);
    auto shown = describe(dryWet);
    // Words are split at spaces only, so wet after the slash stays in lower case.
    EXPECT_EQ(shown.name, "Dry/wet Mix");
    EXPECT_EQ(shown.text, "Balance between the dry and processed signal");

    juce::ComboBox box;
    box.addItem("+7", 1);
    box.setSelectedId(1);
    panel.addAndMakeVisible(box);
    shown = describe(box);
    // A box without a name gets this general one, and its value is the text of the selected item.
    EXPECT_EQ(shown.name, "Choice");
    EXPECT_EQ(shown.value, "+7");

    juce::TextButton tipOnly;
    tipOnly.setTooltip("Opens the folder");
    panel.addAndMakeVisible(tipOnly);
    shown = describe(tipOnly);
    EXPECT_EQ(shown.name, "Opens the folder"); // no name: the tooltip becomes the name
    // The tooltip is already used up as the name, so it is not shown a second time as the
    // sentence.
    EXPECT_EQ(shown.text, "");
}

TEST_F(HelpBarTick, NothingOutsideTheEditorAndTheEditorItself)
{
    juce::Component elsewhere;
    // This component was never added to the editor, so the way up through its parents does not end
    // there.
    EXPECT_EQ(describe(elsewhere).name, "");
    tw::setHelp(editor, "Editor", "never shown");
    EXPECT_EQ(describe(editor).name, "");
    EXPECT_EQ(tw::HelpBar::describe(nullptr, &editor).name, "");

    juce::Slider knob;
    knob.setName("Decay");
    panel.addAndMakeVisible(knob);
    // True means the shown content changed: empty to Decay, then no change, then back to empty.
    EXPECT_TRUE(bar.showFor(&knob));
    EXPECT_FALSE(bar.showFor(&knob)); // unchanged: no repaint
    EXPECT_TRUE(bar.showFor(nullptr));
    EXPECT_EQ(bar.getShown().name, "");
}

TEST_F(HelpBarTick, PaintsTheNameInAmberAndSurvivesZeroSize)
{
    juce::Slider knob;
    knob.setName("Decay");
    panel.addAndMakeVisible(knob);
    bar.showFor(&knob);

    juce::Image image(juce::Image::ARGB, 400, 20, true);
    juce::Graphics g(image);
    bar.paintEntireComponent(g, false);
    int amber = 0;
    for (int x = 30; x < 120; ++x)
        for (int y = 0; y < 20; ++y)
        {
            const auto pixel = image.getPixelAt(x, y);
            // Amber means red above 150 and more than 50 above blue: 200, 120, 60 counts, while a
            // pale 200, 200, 180 does not.
            amber += pixel.getRed() > 150 && pixel.getRed() > pixel.getBlue() + 50 ? 1 : 0;
        }
    EXPECT_GT(amber, 5);

    bar.setSize(0, 0); // a bar with no room paints nothing at all
    // The image starts fully transparent, so anything drawn would leave a pixel with some alpha.
    juce::Image empty(juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g2(empty);
        bar.paint(g2);
    }
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(empty.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}

} // namespace
