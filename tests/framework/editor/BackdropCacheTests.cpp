// The process-wide backdrop cache: one decode per resource, one rescale per pixel size, at most
// the two sizes used last, and bad resources giving no image rather than a failure.
#include "framework/editor/BackdropCache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using ambient::BackdropCache;

BackdropCache embeddedCache()
{
    return BackdropCache(BackdropCache::readEmbedded);
}

TEST(BackdropCache, TheEmbeddedBackdropIsADarkNightOfThreeByTwo)
{
    const auto bytes = BackdropCache::readEmbedded(ambient::backdropResource);
    ASSERT_GT(bytes.getSize(), 1000u);
    const auto image = juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 1536);
    EXPECT_EQ(image.getHeight(), 1024);

    // The lower two thirds are almost black; the sky above holds the light.
    auto meanBrightness = [&image](int top, int bottom)
    {
        double sum = 0.0;
        for (int y = top; y < bottom; y += 4)
            for (int x = 0; x < image.getWidth(); x += 4)
                sum += image.getPixelAt(x, y).getBrightness();
        return sum / ((bottom - top) / 4 * image.getWidth() / 4);
    };
    const auto sky = meanBrightness(0, 300), ground = meanBrightness(400, 1024);
    EXPECT_LT(ground, 0.05);
    EXPECT_GT(sky, 2.0 * ground);
}

TEST(BackdropCache, ASizeIsRescaledOnceAndDecodedOnce)
{
    auto cache = embeddedCache();
    const auto first = cache.get(ambient::backdropResource, 2400, 1500);
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.getWidth(), 2400);
    EXPECT_EQ(first.getHeight(), 1500);

    const auto again = cache.get(ambient::backdropResource, 2400, 1500);
    EXPECT_EQ(cache.getNumEntries(), 1);
    EXPECT_EQ(juce::Image::BitmapData(again, juce::Image::BitmapData::readOnly).data,
              juce::Image::BitmapData(first, juce::Image::BitmapData::readOnly).data);

    cache.get(ambient::backdropResource, 900, 468);
    EXPECT_EQ(cache.getNumDecodes(), 1);
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getFormat() != b.getFormat() || a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    const juce::Image::BitmapData x(a, juce::Image::BitmapData::readOnly), y(b, juce::Image::BitmapData::readOnly);
    for (int row = 0; row < a.getHeight(); ++row)
        if (std::memcmp(x.getLinePointer(row), y.getLinePointer(row), static_cast<size_t>(a.getWidth() * x.pixelStride)) != 0)
            return false;
    return true;
}

// The worker's image is the one the message thread would make, whether the editor's size
// changes while it decodes or after; a decoded resource is never decoded again.
TEST(BackdropCache, AnImageMadeAheadIsTheImageMadeWhenAskedFor)
{
    const auto expected = embeddedCache().get(ambient::backdropResource, 1744, 672);
    const std::pair<int, int> aims[][2] = { { { 1744, 672 }, { 1744, 672 } }, { { 2092, 808 }, { 1744, 672 } }, { { 0, 0 }, { 1744, 672 } } };
    for (const auto& aim : aims)
    {
        auto cache = embeddedCache();
        cache.prepareAhead(ambient::backdropResource, aim[0].first, aim[0].second);
        cache.prepareAhead(ambient::backdropResource, aim[1].first, aim[1].second);
        EXPECT_TRUE(samePixels(cache.get(ambient::backdropResource, 1744, 672), expected)) << aim[0].first;
        EXPECT_EQ(cache.getNumDecodes(), 1);
        EXPECT_EQ(cache.getNumEntries(), 1); // a crop to another size is not kept

        cache.prepareAhead(ambient::backdropResource, 900, 468);
        cache.settle();
        EXPECT_EQ(cache.getNumDecodes(), 1);
        EXPECT_FALSE(cache.holds(ambient::backdropResource, 900, 468));
    }

    BackdropCache bad([](const juce::String&) { return juce::MemoryBlock("not an image", 12); });
    bad.prepareAhead(ambient::backdropResource, 900, 468);
    EXPECT_FALSE(bad.get(ambient::backdropResource, 900, 468).isValid());
    EXPECT_EQ(bad.getNumDecodes(), 1);
}

TEST(BackdropCache, ThreeSizesKeepTheTwoUsedLast)
{
    auto cache = embeddedCache();
    cache.get(ambient::backdropResource, 100, 60);
    cache.get(ambient::backdropResource, 101, 60);
    EXPECT_EQ(cache.getNumEntries(), 2);

    cache.get(ambient::backdropResource, 100, 61); // a third size: the one used least recently goes
    EXPECT_EQ(cache.getNumEntries(), 2);
    EXPECT_FALSE(cache.holds(ambient::backdropResource, 100, 60));
    EXPECT_TRUE(cache.holds(ambient::backdropResource, 101, 60));

    cache.get(ambient::backdropResource, 101, 60); // a hit makes it the last used
    cache.get(ambient::backdropResource, 100, 62);
    EXPECT_TRUE(cache.holds(ambient::backdropResource, 101, 60));
    EXPECT_FALSE(cache.holds(ambient::backdropResource, 100, 61));
}

TEST(BackdropCache, AResizeAcrossEverySizeHoldsAtMostTwoFullWindows)
{
    // Every width a drag from the smallest to the largest editor passes on a 2x display.
    auto cache = embeddedCache();
    size_t largest = 0;
    for (int width = 1046; width <= 4360; width += 130)
    {
        const auto height = width * 336 / 872;
        cache.get(ambient::backdropResource, width, height);
        largest = std::max(largest, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        EXPECT_LE(cache.getBytes(), 2 * largest) << width;
    }
    EXPECT_EQ(cache.getNumEntries(), 2);
    EXPECT_GT(cache.getBytes(), largest); // both kept images are full-window rescales
}

TEST(BackdropCache, AnEmptySizeIsCachedWithoutImage)
{
    auto cache = embeddedCache();
    for (const auto& [w, h] : { std::pair { 0, 0 }, { 0, 300 }, { 300, 0 } })
    {
        EXPECT_FALSE(cache.get(ambient::backdropResource, w, h).isValid());
        EXPECT_TRUE(cache.holds(ambient::backdropResource, w, h));
    }
}

TEST(BackdropCache, BadResourcesGiveNoImage)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    const auto garbage = [] {
        juce::MemoryBlock block(4096);
        juce::Random random(5);
        random.fillBitsRandomly(block.getData(), block.getSize());
        return block;
    }();
    const auto truncatedJpeg = [] {
        auto block = BackdropCache::readEmbedded(ambient::backdropResource);
        block.setSize(4);
        return block;
    }();
    const Case cases[] = { { "missing", {} }, { "four bytes of a JPEG", truncatedJpeg }, { "undecodable", garbage } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BackdropCache cache([&c](const juce::String&) { return c.bytes; });
        EXPECT_FALSE(cache.get(ambient::backdropResource, 900, 468).isValid());
        EXPECT_FALSE(cache.get(ambient::backdropResource, 1350, 702).isValid());
        EXPECT_EQ(cache.getNumDecodes(), 1);
        EXPECT_EQ(cache.getNumEntries(), 2);
    }
}

TEST(BackdropCache, TheCoverCropKeepsTheCentreAndFillsTheSize)
{
    // A source with a bright centre column and dark edges: any crop keeps the column centred.
    juce::Image source(juce::Image::RGB, 300, 200, true);
    source.clear({ 140, 0, 20, 200 }, juce::Colours::white);

    for (const auto& [w, h] : { std::pair { 300, 100 }, { 100, 300 }, { 1200, 800 }, { 31, 17 } })
    {
        const auto image = BackdropCache::coverCrop(source, w, h);
        ASSERT_EQ(image.getWidth(), w);
        ASSERT_EQ(image.getHeight(), h);
        EXPECT_GT(image.getPixelAt(w / 2, h / 2).getBrightness(), 0.8f) << w << " x " << h;
        EXPECT_LT(image.getPixelAt(0, h / 2).getBrightness(), 0.1f) << w << " x " << h;
    }
}

// The backdrop's own bilinear rescale draws what JUCE's image drawing draws at high quality, up
// and down, RGB and ARGB: on noise, the worst case, within three levels (JUCE steps its positions
// along a line and rounds once where this rounds twice).
TEST(BackdropCache, ItsRescaleDrawsWhatJuceDraws)
{
    juce::Random random(11);
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
    {
        juce::Image source(format, 157, 93, true);
        for (int y = 0; y < source.getHeight(); ++y)
            for (int x = 0; x < source.getWidth(); ++x)
                source.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(random.nextInt()) | 0xFF000000));
        for (const auto& [w, h] : { std::pair { 300, 170 }, { 80, 50 }, { 157, 93 }, { 211, 61 } })
        {
            const auto ours = BackdropCache::rescaled(source, w, h);
            const auto juces = source.rescaled(w, h, juce::Graphics::highResamplingQuality);
            ASSERT_EQ(ours.getWidth(), w);
            ASSERT_EQ(ours.getHeight(), h);
            int largest = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const auto a = ours.getPixelAt(x, y), b = juces.getPixelAt(x, y);
                    largest = std::max({ largest, std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                                         std::abs(a.getBlue() - b.getBlue()) });
                }
            EXPECT_LE(largest, 3) << w << " x " << h << (format == juce::Image::RGB ? " RGB" : " ARGB");
        }
    }
}

} // namespace
