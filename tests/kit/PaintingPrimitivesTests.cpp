/*
 * Paints the drawing helpers into an off-screen image and judges them by the pixels that come out.
 * Each test passes its drawing calls to a shared render function, which lays down the window
 * colour first, and then compares sampled pixels with that colour or with a second rendering.
 */
#include "kit/Fonts.h"
#include "kit/PaintingPrimitives.h"

#include <gtest/gtest.h>

namespace
{

// The background is filled before the callback runs, so a pixel that a primitive leaves alone
// still reads as exactly 0xFF0C0D10.
juce::Image render(const std::function<void(juce::Graphics&)>& paint, int width = 200, int height = 120)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xFF0C0D10));
    paint(g);
    return image;
}

TEST(PanelCard, DrawsABodyLighterThanTheWindowWithAWarmAccentLine)
{
    const auto image = render([](juce::Graphics& g) { tw::drawPanelCard(g, { 20.0f, 20.0f, 160.0f, 80.0f }, 1.0f, true); });
    const auto window = juce::Colour(0xFF0C0D10);
    const auto body = image.getPixelAt(100, 70);
    EXPECT_GT(body.getBrightness(), window.getBrightness());
    // 0x1A is 26, so red from 20 to 32 passes. The window's red of 12 cannot.
    EXPECT_NEAR(body.getRed(), 0x1A, 6);

    const auto accent = image.getPixelAt(76, 20); // 0.3 along the line: the brightest part
    EXPECT_GT(accent.getRed(), accent.getBlue());
    EXPECT_GT(accent.getRed(), body.getRed());
    EXPECT_EQ(image.getPixelAt(2, 2), window); // outside the card and its shadow
}

TEST(Chip, ActiveChipsAreTintedAndInactiveOnesAreDim)
{
    const auto accent = juce::Colour(0xFF79A8B8);
    const auto font = tw::archivoMediumFont(11.0f);
    const auto active = render([&](juce::Graphics& g) { tw::drawChip(g, { 10.0f, 10.0f, 80.0f, 24.0f }, 6.0f, accent, true, "", font, 1.0f); });
    const auto idle = render([&](juce::Graphics& g) { tw::drawChip(g, { 10.0f, 10.0f, 80.0f, 24.0f }, 6.0f, accent, false, "", font, 1.0f); });
    EXPECT_GT(active.getPixelAt(50, 26).getBlue(), idle.getPixelAt(50, 26).getBlue() + 10);
}

TEST(SectionTitle, ShrinksLongTitlesIntoTheirArea)
{
    const auto image = render([](juce::Graphics& g) {
        tw::drawSectionTitle(g, { 0.0f, 0.0f, 60.0f, 20.0f }, "a very long section title", 1.0f, juce::Justification::centredLeft, 1);
    });
    // The window's brightness is 16/255, about 0.06, so background pixels stay below both the 0.2
    // and the 0.1 limit.
    int lit = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 20; ++y)
            lit += image.getPixelAt(x, y).getBrightness() > 0.2f ? 1 : 0;
    EXPECT_GT(lit, 0);
    for (int y = 0; y < 20; ++y)
        EXPECT_LT(image.getPixelAt(75, y).getBrightness(), 0.1f); // nothing beyond the area
}

TEST(PaintingPrimitives, EmptyAreasDrawNothing)
{
    const auto image = render([](juce::Graphics& g) {
        // An empty rectangle must be harmless with any label, and the title gets a scale of 0 as
        // well.
        tw::drawPanelCard(g, {}, 1.0f, true);
        tw::drawChip(g, {}, 4.0f, juce::Colours::red, true, "x", tw::archivoFont(10.0f), 1.0f);
        tw::drawSectionTitle(g, {}, "title", 0.0f, juce::Justification::centred, 2);
    });
    for (int x = 0; x < 200; x += 7)
        for (int y = 0; y < 120; y += 7)
            ASSERT_EQ(image.getPixelAt(x, y), juce::Colour(0xFF0C0D10));
}

} // namespace
