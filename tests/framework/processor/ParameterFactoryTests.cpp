/*
 * Checks how parameter values become text, how text becomes values, and the skew that shapes a
 * parameter's travel. Most tests call the free functions directly with tables of cases. The last
 * one goes through a real parameter of TestProcessor, which shows the same rules at work behind
 * JUCE's own calls. The tests share no state.
 */
#include "framework/processor/ParameterFactory.h"
#include "framework/processor/TypedValue.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{

struct TextCase
{
    float value;
    const char* unit;
    const char* expected;
};

TEST(ParameterFactory, ValueTextsFollowTheDecimalsRule)
{
    // Two decimals below 10, one below 100 and none from there on, chosen before rounding: 9.999 s
    // is still under 10, so it reads 10.00 s. The step to kHz is also decided before rounding,
    // hence 1000 Hz for 999.9. A kHz text keeps two decimals even at 12, and a value that rounds
    // to zero loses its minus sign.
    const TextCase cases[] = {
        { 8.0f, "s", "8.00 s" },          { 40.0f, "%", "40.0 %" },        { 100.0f, "%", "100 %" },
        { 20.0f, "ms", "20.0 ms" },        { 60.0f, "Hz", "60.0 Hz" },      { 0.0f, "dB", "0.00 dB" },
        { -24.0f, "dB", "-24.0 dB" },      { -0.001f, "dB", "0.00 dB" },    { 12000.0f, "Hz", "12.00 kHz" },
        { 1000.0f, "Hz", "1.00 kHz" },     { 800.0f, "Hz", "800 Hz" },      { 999.9f, "Hz", "1000 Hz" },
        { 9.999f, "s", "10.00 s" },        { 3.5f, "", "3.50" },            { -12.0f, "dB", "-12.0 dB" },
        { 300.0f, "%", "300 %" },          { 0.004f, "%", "0.00 %" },       { 1000.0f, "ms", "1000 ms" },
    };

    for (const auto& c : cases)
        EXPECT_EQ(ambient::valueToText(c.value, c.unit), c.expected) << c.value << " " << c.unit;
}

TEST(ParameterFactory, TextReadsTheLeadingNumberOnly)
{
    // The unit is ignored, so 12 kHz gives 12. Text without a leading number gives 0, which a
    // caller cannot tell from a typed zero.
    const std::pair<const char*, float> cases[] = {
        { "35", 35.0f },  { "  12.5 s", 12.5f }, { "12 kHz", 12.0f }, { "-3dB", -3.0f },
        { "abc", 0.0f },  { "", 0.0f },          { "1e3 Hz", 1000.0f }, { "+7", 7.0f },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_FLOAT_EQ(ambient::textToValue(text), expected) << text;
}

TEST(ParameterFactory, TypedValuesAreReadInTheirUnitsOrRefusedWithAReason)
{
    // Markers for outcomes that are not numbers, far below the real values in the table. Comparing
    // them exactly works because the cases hold these same constants.
    constexpr float refused = -1.0e9f, minimum = -2.0e9f;
    struct Case
    {
        const char* text;
        const char* unit;
        float expected;
    };
    // A lone comma is a decimal sign, but a second comma or a point beside it gets the text
    // refused. Seconds and milliseconds convert into each other, while 12 ms has no meaning in Hz.
    // In dB, -inf is the minimum; in % it is refused.
    const Case cases[] = {
        { "12k", "Hz", 12000.0f },    { "12 kHz", "Hz", 12000.0f }, { "12.00 kHz", "Hz", 12000.0f },
        { "2.5K", "Hz", 2500.0f },    { "800 hz", "Hz", 800.0f },   { "440", "Hz", 440.0f },
        { "0.1s", "ms", 100.0f },     { "35 ms", "ms", 35.0f },     { "3 ms", "s", 0.003f },
        { "1,5", "s", 1.5f },         { " +7 s ", "s", 7.0f },      { "-3dB", "dB", -3.0f },
        { "-inf", "dB", minimum },    { "-INF dB", "dB", minimum }, { "55 %", "%", 55.0f },
        { "1e3", "%", 1000.0f },      { "abc", "s", refused },      { "nan", "s", refused },
        { "inf", "dB", refused },     { "1e999", "s", refused },    { "", "s", refused },
        { "-inf", "%", refused },     { "12 ms", "Hz", refused },   { "5 s", "%", refused },
        { "1,000.5", "Hz", refused }, { "1,2,3", "s", refused },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.text) + " in " + c.unit);
        const auto typed = ambient::readTypedValue(c.text, c.unit);
        if (c.expected == refused)
        {
            EXPECT_FALSE(typed.isRead());
            EXPECT_TRUE(typed.reason.isNotEmpty());
        }
        else if (c.expected == minimum)
            EXPECT_TRUE(typed.isMinimum);
        else
        {
            // An empty optional must stop the test here, since reading it on the next line would
            // be undefined.
            ASSERT_TRUE(typed.value.has_value());
            EXPECT_FLOAT_EQ(*typed.value, c.expected);
        }
    }
}

TEST(ParameterFactory, SkewPutsTheCentreAtHalfTravel)
{
    // The skew is log(0.5) / log((centre - minimum) / (maximum - minimum)), here log(0.5) / log(7
    // / 59) = 0.3252.
    EXPECT_NEAR(ambient::skewForCentre(1.0f, 60.0f, 8.0f), 0.3252f, 1.0e-4f);
    EXPECT_NEAR(ambient::skewForCentre(0.0f, 400.0f, 80.0f), 0.4307f, 1.0e-4f);
    EXPECT_NEAR(ambient::skewForCentre(1000.0f, 20000.0f, 5000.0f), 0.4449f, 1.0e-4f);
    EXPECT_NEAR(ambient::skewForCentre(20.0f, 800.0f, 120.0f), 0.3374f, 1.0e-4f);

    // A centre outside the open range (or the -1 marker) leaves the range linear.
    for (const float centre : { -1.0f, 0.0f, 10.0f, 11.0f })
        EXPECT_EQ(ambient::skewForCentre(0.0f, 10.0f, centre), 1.0f) << centre;
    EXPECT_EQ(ambient::skewForCentre(-24.0f, 12.0f, ambient::noCentre), 1.0f); // the marker, not a centre
}

TEST(ParameterFactory, AddFloatBuildsAParameterWithTheSharedTexts)
{
    test::TestProcessor processor;
    auto* parameter = processor.getParameterState().getParameter("tone"); // 100..10000 Hz centred on 1000

    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->getText(0.0f, 0), "100 Hz");
    EXPECT_EQ(parameter->getText(1.0f, 0), "10.00 kHz");
    EXPECT_NEAR(parameter->convertFrom0to1(0.5f), 1000.0f, 0.05f);
    // A host's text is read with its units; what cannot be read gives the default.
    EXPECT_FLOAT_EQ(parameter->convertFrom0to1(parameter->getValueForText("2.5 kHz")), 2500.0f);
    // 12000 Hz lies above the range and is clamped to its maximum.
    EXPECT_FLOAT_EQ(parameter->convertFrom0to1(parameter->getValueForText("12 kHz")), 10000.0f);
    EXPECT_FLOAT_EQ(parameter->convertFrom0to1(parameter->getValueForText("2500")), 2500.0f);
    EXPECT_NEAR(parameter->convertFrom0to1(parameter->getValueForText("tone")), 1000.0f, 0.05f);
    // The texts already carry the unit, so a host that appends the label would otherwise show it
    // twice.
    EXPECT_EQ(parameter->getLabel(), "");
    EXPECT_TRUE(parameter->isAutomatable());
    EXPECT_FALSE(parameter->isMetaParameter());
    EXPECT_EQ(parameter->getVersionHint(), 1);
}

} // namespace
