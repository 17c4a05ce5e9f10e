// The tail view's repaints as a window makes them: a new band of curves painted into the last
// frame equals the view painted whole, and the opaque view looks as the view over its frame.
#include "product/CloudSwell.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using halcyra::CloudSwell;
using halcyra::Meters;

// What an editor's frame paints behind the view: a dark wash with a lighter band across.
void paintFrameBehind(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1A1D22));
    g.setColour(juce::Colour(0xFF3A3F4A));
    g.fillRect(0, 20, 300, 9);
}

// Whether the view paints opaque over a frame it was given (the editor's case) or lets what is
// behind it show: each fills the area under the wet line its own way.
class CloudSwellBandTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(CloudSwellBandTest, NewPointsRepaintOnlyTheBandTheCurvesMoveIn)
{
    const auto opaque = GetParam();
    for (const auto scale : { 1.0f, 1.5f, 2.5f })
    {
        Meters playing;
        CloudSwell tail(playing, [] { return 4.0f; }, [] { return 0.0f; });
        tail.setSize(300, 48);
        if (opaque)
            tail.paintBehindWith(paintFrameBehind, [] { return 1; });
        juce::Random random(7);
        // Steady noise around -18 dB with a shimmer beneath, then a loud burst and a quiet spell.
        auto write = [&](int points, float decibels)
        {
            for (int i = 0; i < points; ++i)
            {
                const auto index = static_cast<size_t>(playing.writeCount.load() % Meters::historyLength);
                const auto level = std::pow(10.0f, (decibels + 3.0f * (random.nextFloat() - 0.5f)) / 20.0f);
                playing.wetHistory[index] = level;
                playing.shimmerHistory[index] = 0.3f * level;
                playing.writeCount = playing.writeCount.load() + 1;
            }
        };
        auto paintInto = [&](juce::Image& image, const juce::RectangleList<int>& area)
        {
            // As a window repaints: the area in whole pixels, cleared, then painted.
            juce::RectangleList<int> physical;
            for (const auto& r : area)
                physical.add((r.toFloat() * scale).getSmallestIntegerContainer());
            for (const auto& r : physical)
                image.clear(r);
            juce::Graphics g(image);
            g.reduceClipRegion(physical);
            g.addTransform(juce::AffineTransform::scale(scale));
            tail.paintEntireComponent(g, false);
        };
        const auto pixels = (tail.getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
        write(500, -18.0f);
        juce::Image screen(juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
        paintInto(screen, tail.getLocalBounds());

        const auto plotHeight = CloudSwell::areasFor(300.0f, 48.0f).plot.getHeight();
        // Frame 0 follows the first build (the whole view); then 19 steady frames.
        int narrowFrames = 0;
        for (int frame = 0; frame < 48; ++frame)
        {
            write(3, frame >= 20 && frame < 24 ? -2.0f : (frame >= 36 ? -50.0f : -18.0f));
            tail.advance(0.034);
            const auto area = tail.getLastRepaintArea();
            paintInto(screen, area);
            if (frame > 0 && frame < 20 && static_cast<float>(area.getRectangle(0).getHeight()) < 0.6f * plotHeight)
                ++narrowFrames;

            juce::Image whole(juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
            paintInto(whole, tail.getLocalBounds());
            int differing = 0;
            for (int y = 0; y < whole.getHeight(); ++y)
                for (int x = 0; x < whole.getWidth(); ++x)
                    if (whole.getPixelAt(x, y) != screen.getPixelAt(x, y))
                        ++differing;
            ASSERT_EQ(differing, 0) << "scale " << scale << ", frame " << frame << ", band " << area.getBounds().toString();
        }
        EXPECT_EQ(narrowFrames, 19) << scale; // the steady frames before the burst repaint a narrow band only
    }
}

INSTANTIATE_TEST_SUITE_P(CloudSwell, CloudSwellBandTest, ::testing::Values(false, true),
                         [](const auto& paramInfo) { return std::string(paramInfo.param ? "Opaque" : "SeeThrough"); });

// The opaque view copies the area's fill from an image made with its static layer; it must look
// as the see-through view does over the same frame, which blends the fill at every paint.
TEST(CloudSwellPicture, AnOpaqueViewLooksAsTheViewOverItsFrame)
{
    Meters playing;
    juce::Random random(3);
    for (int i = 0; i < 600; ++i)
    {
        const auto index = static_cast<size_t>(playing.writeCount.load() % Meters::historyLength);
        const auto level = std::pow(10.0f, (-20.0f + 6.0f * (random.nextFloat() - 0.5f)) / 20.0f);
        playing.wetHistory[index] = level;
        playing.shimmerHistory[index] = 0.3f * level;
        playing.writeCount = playing.writeCount.load() + 1;
    }
    for (const auto scale : { 1.0f, 2.5f })
    {
        CloudSwell seeThrough(playing, [] { return 4.0f; }, [] { return 0.0f; });
        CloudSwell opaque(playing, [] { return 4.0f; }, [] { return 0.0f; });
        opaque.paintBehindWith(paintFrameBehind, [] { return 1; });
        const auto size = juce::roundToInt(300.0f * scale);
        juce::Image expected(juce::Image::RGB, size, juce::roundToInt(48.0f * scale), true), actual = expected.createCopy();
        for (auto* view : { &seeThrough, &opaque })
        {
            view->setSize(300, 48);
            juce::Graphics g(view == &opaque ? actual : expected);
            g.addTransform(juce::AffineTransform::scale(scale));
            if (view == &seeThrough)
                paintFrameBehind(g);
            view->paintEntireComponent(g, false);
        }
        ASSERT_FALSE(opaque.getWetArea().isEmpty());
        int worst = 0;
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
            {
                const auto a = expected.getPixelAt(x, y), b = actual.getPixelAt(x, y);
                worst = std::max({ worst, std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                                   std::abs(a.getBlue() - b.getBlue()) });
            }
        EXPECT_LE(worst, 2) << "scale " << scale;
    }
}

} // namespace
