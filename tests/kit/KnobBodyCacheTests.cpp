/*
 * Checks the cache that hands out knob bodies as square images of a requested pixel size. It gets
 * its two source renders through a loader function given to the constructor, so the tests can
 * count the loads, put flat colours in their place or return no image at all. get clamps the size,
 * picks a render by it and keeps the result for the next call.
 */
#include "kit/KnobBodyCache.h"

#include <gtest/gtest.h>

namespace
{

int firstOpaqueColumn(const juce::Image& image)
{
    // The disc is widest on the middle row. Alpha above 128 skips the faint edge, and -1 means
    // nothing solid was found.
    const auto row = image.getHeight() / 2;
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, row).getAlpha() > 128)
            return x;
    return -1;
}

TEST(KnobBodyCache, EmbeddedRendersAreRoundBodiesOnTransparency)
{
    for (const auto& [name, size] : { std::pair { "knob-body.png", 512 }, std::pair { "knob-body-small.png", 256 } })
    {
        SCOPED_TRACE(name);
        const auto image = tw::KnobBodyCache::loadEmbedded(name);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), size);
        EXPECT_EQ(image.getHeight(), size);
        EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(size / 2, size / 2).getAlpha(), 255);
        EXPECT_LT(image.getPixelAt(size / 2, size / 2).getBrightness(), 0.35f); // a dark body
        // A disc of 75 % leaves 12.5 % free on each side, which is column 64 of 512 or 32 of 256.
        EXPECT_NEAR(firstOpaqueColumn(image), size / 8, 1); // the disc spans 75 % of the width
    }
    EXPECT_FALSE(tw::KnobBodyCache::loadEmbedded("missing.png").isValid());
}

TEST(KnobBodyCache, OneImagePerPixelSizeAndAtMostFortyEight)
{
    int loads = 0;
    tw::KnobBodyCache cache([&loads](const char* name) {
        ++loads;
        return tw::KnobBodyCache::loadEmbedded(name);
    });

    const auto first = cache.get(100);
    EXPECT_EQ(first.getWidth(), 100);
    EXPECT_EQ(first.getHeight(), 100);
    // juce::Image is a handle to shared pixel data, so equal pointers mean the same image.
    EXPECT_EQ(cache.get(100).getPixelData(), first.getPixelData()); // the same image, not a new one
    EXPECT_EQ(cache.getNumSizes(), 1);
    EXPECT_EQ(loads, 2); // both renders decoded once

    EXPECT_EQ(cache.get(2).getWidth(), 8); // sizes are clamped to 8..1024
    EXPECT_EQ(cache.get(5000).getWidth(), 1024);
    EXPECT_EQ(cache.getNumSizes(), 3);

    // 100, 8 and 1024 are already held, so sizes 20 to 64 add the 45 that are left.
    for (int n = 20; cache.getNumSizes() < tw::KnobBodyCache::maxSizes; ++n)
        cache.get(n);
    EXPECT_EQ(cache.getNumSizes(), 48);
    cache.get(900); // one size more: the cache starts over with just this one
    EXPECT_EQ(cache.getNumSizes(), 1);
    // Starting over drops the scaled images but not the decoded renders, so nothing is loaded
    // again.
    EXPECT_EQ(loads, 2);
}

TEST(KnobBodyCache, SmallSizesComeFromTheSmallRender)
{
    // Told apart by colour: each "resource" is a flat colour at its real size.
    const auto flat = [](int size, juce::Colour colour) {
        juce::Image image(juce::Image::ARGB, size, size, true);
        image.clear(image.getBounds(), colour);
        return image;
    };
    tw::KnobBodyCache cache([&](const char* name) {
        return juce::String(name) == "knob-body-small.png" ? flat(256, juce::Colours::red) : flat(512, juce::Colours::blue);
    });
    // 96 is the last size taken from the small render, 97 the first from the large one.
    EXPECT_EQ(cache.get(96).getPixelAt(48, 48).getRed(), 255);
    EXPECT_EQ(cache.get(97).getPixelAt(48, 48).getBlue(), 255);
    EXPECT_EQ(cache.get(512).getWidth(), 512);
}

TEST(KnobBodyCache, WithoutItsResourcesTheFallbackBodyIsDrawn)
{
    // A default juce::Image is invalid, which is how the cache learns that a render is not there.
    tw::KnobBodyCache cache([](const char*) { return juce::Image(); });
    const auto image = cache.get(64);
    ASSERT_EQ(image.getWidth(), 64);
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(32, 32).getAlpha(), 255);
    // The drawn body keeps the proportions of the renders: 64 / 8 = 8.
    EXPECT_NEAR(firstOpaqueColumn(image), 8, 1);

    const auto fallback = tw::KnobBodyCache::drawFallback(64);
    // Every seventh pixel is compared, 10 by 10 points from 0 to 63.
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 7)
            EXPECT_EQ(image.getPixelAt(x, y), fallback.getPixelAt(x, y));
}

} // namespace
