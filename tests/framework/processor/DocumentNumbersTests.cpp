// Numbers read from documents and typed text: the leading number as JUCE reads it, and
// exponents of any length without overflowing anything.
#include "framework/processor/DocumentNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST(DocumentNumbers, TheLeadingNumberIsReadWhateverItsExponent)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* text;
        double expected;
    };
    const Case cases[] = { { "12.5", 12.5 },           { " +3", 3.0 },          { "-.5", -0.5 },
                           { "1e3x", 1000.0 },         { "7 %", 7.0 },          { "5.", 5.0 },
                           { "abc", -1.0 },            { "", -1.0 },            { "--3", -1.0 },
                           { "+-3", -1.0 },            { "0x10", 0.0 },         { "1e", 1.0 },
                           { "1e0001907348612", inf }, { "-1e0001907348612", -inf },
                           { "1e-0001907348612", 0.0 }, { "30.00e0001907348612000.0", inf },
                           // White space before the number, of each kind; other text is no number.
                           { " \t\r\n\f\v20", 20.0 },    { "\xc2\xa0" "20", -1.0 }, { "\xe2\x80\x93" "20", -1.0 } };
    for (const auto& c : cases)
        EXPECT_EQ(ambient::readNumber(juce::String(c.text), -1.0), c.expected) << "'" << c.text << "'";
}

TEST(DocumentNumbers, DocumentValuesOfEveryKind)
{
    EXPECT_EQ(ambient::readNumber(juce::var(2.5)), 2.5);
    EXPECT_EQ(ambient::readNumber(juce::var(3)), 3.0);
    EXPECT_EQ(ambient::readNumber(juce::var(true)), 1.0);
    EXPECT_EQ(ambient::readNumber(juce::var("40.0")), 40.0);
    EXPECT_EQ(ambient::readNumber(juce::var(), 9.0), 9.0);
    // Infinity is passed on and not replaced by the fallback, so callers have to deal with it
    // themselves.
    EXPECT_TRUE(std::isinf(ambient::readNumber(juce::var("9e99999999999999999999"))));
}

} // namespace
