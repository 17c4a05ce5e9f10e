/*
 * Tests helpers that read or write hints in component properties, and a few that work out text,
 * colours and line widths. isOnDark looks from a control up through its parents, so its test nests
 * three components and changes the middle one. No window is needed, because bounds and properties
 * decide the answer.
 */
#include "kit/ComponentHints.h"
#include "kit/PropertyKeys.h"

#include <gtest/gtest.h>

namespace
{

TEST(IsOnDark, FollowsTheNearestHintAndTheDarkBand)
{
    juce::Component editor, bar, control;
    editor.setBounds(0, 0, 800, 400);
    // With this band the first two cases put the control's bottom at 36 and 38, one on either side
    // of the limit of 37.
    editor.getProperties().set(tw::keys::darkTop, 36);
    editor.addAndMakeVisible(bar);
    bar.addAndMakeVisible(control);

    struct Case
    {
        int barY, controlY, controlHeight;
        const char* onDarkHint; // on the bar: nullptr none, "1" true, "0" false
        bool expected;
    };
    const Case cases[] = {
        { 0, 16, 20, nullptr, true },   // 16 + 20 <= 37
        { 0, 18, 20, nullptr, false },  // 38 > 37
        { 10, 6, 20, nullptr, true },   // the bar's offset counts: 16 + 20
        { 0, 0, 20, "0", false },       // an explicit hint wins over the band
        { 0, 200, 20, "1", true },      // and over being below it
    };

    for (const auto& c : cases)
    {
        bar.setBounds(0, c.barY, 800, 300);
        control.setBounds(10, c.controlY, 50, c.controlHeight);
        // The bar is reused, so a hint left from one case would otherwise decide the next.
        bar.getProperties().remove(tw::keys::onDark);
        if (c.onDarkHint != nullptr)
            bar.getProperties().set(tw::keys::onDark, juce::String(c.onDarkHint) == "1");
        EXPECT_EQ(tw::isOnDark(control), c.expected) << c.barY << " " << c.controlY;
    }

    // The band's owner is never judged by its own band; with nothing above it, it is not on dark.
    EXPECT_FALSE(tw::isOnDark(editor));
}

TEST(DisplayCase, TitleCasesCapitalsAndKeepsAcronyms)
{
    // Length is not what keeps a word in capitals: LFO stays, but BAR becomes Bar. Only a space
    // starts a new word, so the letters after a hyphen or slash turn small. Double spaces survive,
    // and "Low cut", which already has small letters, is left as it is.
    const std::pair<const char*, const char*> cases[] = {
        { "LFO RATE", "LFO Rate" }, { "PRE-DELAY", "Pre-delay" }, { "ADSR ATTACK", "ADSR Attack" },
        { "FX  MIX", "FX  Mix" },   { "", "" },                   { "Low cut", "Low cut" },
        { "DRY/WET MIX", "Dry/wet Mix" }, { "2 BAR", "2 Bar" },   { "HP FILTER", "HP Filter" },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(tw::toDisplayCase(input), expected) << input;
}

TEST(SectionAccents, WrapInBothDirections)
{
    EXPECT_EQ(tw::sectionAccentColour(-1).getARGB(), 0xFFD2C08Au);
    EXPECT_EQ(tw::sectionAccentColour(6).getARGB(), 0xFFA596D6u);
    EXPECT_EQ(tw::sectionAccentColour(2).getARGB(), 0xFF8FB88Du);
    // The two indices are 18 apart, so they match when 18 is a whole number of turns through the
    // colours. A plain % in C++ gives a negative remainder for -13, so wrapping downwards needs
    // its own step.
    EXPECT_EQ(tw::sectionAccentColour(-13).getARGB(), tw::sectionAccentColour(5).getARGB());
}

TEST(LayoutIdentity, WritesTheParameterAndCell)
{
    juce::Component control;
    // An old list of IDs is planted first, so that the call can be seen to remove it.
    control.getProperties().set(tw::keys::parameterIDs, juce::var(juce::Array<juce::var> { "a", "b" }));
    tw::setLayoutIdentity(control, "decay", "");
    // A reference to the live set, so it also shows what the second call writes.
    const auto& properties = control.getProperties();
    EXPECT_EQ(properties[tw::keys::parameterID].toString(), "decay");
    EXPECT_EQ(properties[tw::keys::layoutCell].toString(), "decay");
    EXPECT_FALSE(properties.contains(tw::keys::parameterIDs));
    EXPECT_FALSE(static_cast<bool>(properties[tw::keys::secondaryView]));

    tw::setLayoutIdentity(control, "decay", "tail");
    EXPECT_EQ(properties[tw::keys::layoutCell].toString(), "tail");
}

TEST(Hairline, NeverThinnerThanAPixel)
{
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    juce::Graphics g(image);
    EXPECT_EQ(tw::hairlineWidth(g, 0.3f), 1.0f);
    // Widths are cut down to whole pixels: 2.7 gives 2, not 3.
    EXPECT_EQ(tw::hairlineWidth(g, 2.7f), 2.0f);
    g.addTransform(juce::AffineTransform::scale(2.0f));
    // At double scale 0.3 units cover 0.6 of a pixel, which is raised to one whole pixel, or 0.5
    // units.
    EXPECT_EQ(tw::hairlineWidth(g, 0.3f), 0.5f);
}

} // namespace
