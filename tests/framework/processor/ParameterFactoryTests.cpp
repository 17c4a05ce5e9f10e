/*
 * Checks how a parameter's value becomes text, how typed text becomes a value, and how a range is
 * skewed around a centre. The first three tests call the free functions directly with tables of
 * cases. The last one looks at a finished parameter of the test processor, where these work
 * together: the skew sets the value at half travel, and typed text is parsed and then clamped to
 * the range.
 */
#include "framework/processor/ParameterFactory.h"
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
    // By size: two decimals below 10, one below 100, none from 100 on, and kHz with two decimals
    // from 1000 Hz. The choice is made before rounding: 999.9 Hz stays "1000 Hz" and 9.999 s
    // becomes "10.00 s". A value that rounds to zero loses its minus sign.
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
    const std::pair<const char*, float> cases[] = {
        { "35", 35.0f },  { "  12.5 s", 12.5f }, { "12 kHz", 12.0f }, { "-3dB", -3.0f },
        { "abc", 0.0f },  { "", 0.0f },          { "1e3 Hz", 1000.0f }, { "+7", 7.0f },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_FLOAT_EQ(ambient::textToValue(text), expected) << text;
}

TEST(ParameterFactory, SkewPutsTheCentreAtHalfTravel)
{
    // The skew is the power that turns the centre's proportion into 0.5: here (8 - 1) / (60 - 1) =
    // 0.1186, and log(0.5) / log(0.1186) = 0.3252.
    EXPECT_NEAR(ambient::skewForCentre(1.0f, 60.0f, 8.0f), 0.3252f, 1.0e-4f);
    EXPECT_NEAR(ambient::skewForCentre(0.0f, 400.0f, 80.0f), 0.4307f, 1.0e-4f);
    EXPECT_NEAR(ambient::skewForCentre(1000.0f, 20000.0f, 5000.0f), 0.4449f, 1.0e-4f);
    EXPECT_NEAR(ambient::skewForCentre(20.0f, 800.0f, 120.0f), 0.3374f, 1.0e-4f);

    // A centre outside the open range (or the -1 marker) leaves the range linear.
    for (const float centre : { -1.0f, 0.0f, 10.0f, 11.0f })
        EXPECT_EQ(ambient::skewForCentre(0.0f, 10.0f, centre), 1.0f) << centre;
    // The marker's -1 lies inside this range and still means linear, so a real centre of -1 can't
    // be asked for.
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
    // The unit isn't applied: this reads as 12 Hz and clamps to the lower end, 100.
    EXPECT_FLOAT_EQ(parameter->convertFrom0to1(parameter->getValueForText("12 kHz")), 100.0f);
    EXPECT_FLOAT_EQ(parameter->convertFrom0to1(parameter->getValueForText("2500")), 2500.0f);
    EXPECT_EQ(parameter->getLabel(), "");
    EXPECT_TRUE(parameter->isAutomatable());
    EXPECT_FALSE(parameter->isMetaParameter());
    EXPECT_EQ(parameter->getVersionHint(), 1);
}

} // namespace
