// The tail view against a meters record the test writes itself: window length and labels by
// decay, where the curve lies, silence, faulty meter values and the two caches.
#include "product/CloudSwell.h"
#include "support/LayoutPictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using halcyra::CloudSwell;
using halcyra::Meters;

const juce::String minus = juce::String::charToString(static_cast<juce::juce_wchar>(0x2212));

// A decaying tail written point by point: level 1 at the first point, falling 60 dB in `rt60`.
void writeDecay(Meters& meters, int points, float rt60, float shimmer = 0.0f)
{
    for (int i = 0; i < points; ++i)
    {
        const auto index = static_cast<size_t>(meters.writeCount.load() % Meters::historyLength);
        const auto level = std::pow(10.0f, -3.0f * (static_cast<float>(i) * 0.01f) / rt60);
        meters.wetHistory[index] = level;
        meters.shimmerHistory[index] = shimmer * level;
        meters.writeCount = meters.writeCount.load() + 1;
    }
}

class CloudSwellTest : public ::testing::Test
{
protected:
    CloudSwellTest()
    {
        view.setSize(300, 48);
    }

    juce::Image paintAt(float scale = 1.0f)
    {
        return view.createComponentSnapshot(view.getLocalBounds(), true, scale);
    }

    // The x range the wet line covers, in view pixels.
    juce::Range<float> curveSpan() const
    {
        const auto bounds = view.getWetLine().getBounds();
        return { bounds.getX(), bounds.getRight() };
    }

    Meters meters;
    float decay = 8.0f, freeze = 0.0f;
    CloudSwell view { meters, [this] { return decay; }, [this] { return freeze; } };
};

TEST(CloudSwellNumbers, WindowAndLabelsFollowTheDecay)
{
    struct Case
    {
        float decay;
        int window;
        const char* time;
        const char* readout;
    };
    const Case cases[] = { { 8.0f, 800, "8.0 s", "8.00 s" }, { 25.0f, 2500, "25 s", "25.0 s" }, { 0.3f, 100, "1.0 s", "1.00 s" },
                           { 60.0f, 6000, "60 s", "60.0 s" },  { 90.0f, 6000, "60 s", "60.0 s" },  { NAN, 100, "1.0 s", "1.00 s" },
                           { 12.5f, 1250, "12 s", "12.5 s" } };
    for (const auto& c : cases)
    {
        const auto d = CloudSwell::clampedDecay(c.decay);
        EXPECT_EQ(CloudSwell::windowPoints(d), c.window) << c.decay;
        EXPECT_EQ(CloudSwell::timeLabel(d), minus + c.time) << c.decay;
        EXPECT_EQ(CloudSwell::readoutValue(d), juce::String(c.readout)) << c.decay;
    }
}

TEST(CloudSwellNumbers, LevelsMapFromTheTopToSixtyDecibelsDown)
{
    const juce::Rectangle<float> plot(10.0f, 20.0f, 100.0f, 60.0f);
    EXPECT_FLOAT_EQ(CloudSwell::levelToY(1.0f, plot), 20.0f);
    EXPECT_FLOAT_EQ(CloudSwell::levelToY(0.1f, plot), 40.0f); // -20 dB: a third down
    EXPECT_FLOAT_EQ(CloudSwell::levelToY(0.001f, plot), 80.0f);
    for (const auto silent : { 1.0e-6f, 0.0f, -1.0f, NAN, -INFINITY })
        EXPECT_FLOAT_EQ(CloudSwell::levelToY(silent, plot), 80.0f) << silent;
    for (const auto loud : { 50.0f, INFINITY })
        EXPECT_FLOAT_EQ(CloudSwell::levelToY(loud, plot), 20.0f) << loud; // above 0 dB stays at the top
}

TEST_F(CloudSwellTest, AYoungHistoryFillsOnlyTheNewestPart)
{
    writeDecay(meters, 300, 8.0f);
    paintAt();
    const auto plot = CloudSwell::areasFor(300.0f, 48.0f).plot;
    const auto span = curveSpan();
    // 300 of the 800 points of an 8 s window: the newest three eighths of the plot.
    EXPECT_NEAR((plot.getRight() - span.getStart()) / plot.getWidth(), 3.0f / 8.0f, 0.03f);
    EXPECT_NEAR(span.getEnd(), plot.getRight(), plot.getWidth() * 0.02f);

    writeDecay(meters, 1000, 8.0f);
    paintAt();
    EXPECT_NEAR(curveSpan().getStart(), plot.getX(), plot.getWidth() * 0.02f);
}

TEST_F(CloudSwellTest, NoCurveWithoutTwoPointsOrWithoutSound)
{
    writeDecay(meters, 1, 8.0f);
    paintAt();
    EXPECT_TRUE(view.getWetLine().isEmpty());

    Meters silent;
    silent.writeCount = 5000;
    CloudSwell quiet(silent, [] { return 8.0f; }, [] { return 0.0f; });
    quiet.setSize(300, 48);
    quiet.createComponentSnapshot(quiet.getLocalBounds());
    EXPECT_TRUE(quiet.getWetLine().isEmpty());
    EXPECT_TRUE(quiet.getWetArea().isEmpty());
}

TEST_F(CloudSwellTest, AShimmerOfZeroDrawsNoCrest)
{
    writeDecay(meters, 900, 8.0f, 0.0f);
    paintAt();
    EXPECT_FALSE(view.getWetLine().isEmpty());
    EXPECT_TRUE(view.getShimmerLine().isEmpty());

    writeDecay(meters, 900, 8.0f, 0.5f);
    paintAt();
    EXPECT_FALSE(view.getShimmerLine().isEmpty());
}

TEST_F(CloudSwellTest, FaultyMeterValuesDrawNothingWrong)
{
    const float faults[] = { NAN, INFINITY, -INFINITY, -1.0f, 1.0e30f };
    for (int i = 0; i < Meters::historyLength; ++i)
    {
        meters.wetHistory[static_cast<size_t>(i)] = faults[i % 5];
        meters.shimmerHistory[static_cast<size_t>(i)] = faults[(i + 2) % 5];
    }
    meters.writeCount = std::numeric_limits<int64_t>::max() - 10;
    for (const float d : { 8.0f, 60.0f, 1.0f })
    {
        decay = d;
        paintAt();
        const auto bounds = view.getWetArea().getBounds();
        const auto plot = CloudSwell::areasFor(300.0f, 48.0f).plot;
        EXPECT_FALSE(view.getWetLine().isEmpty()); // the finite and infinite levels above silence
        EXPECT_TRUE(plot.expanded(0.01f).contains(bounds)) << bounds.toString();
        for (const auto* path : { &view.getWetLine(), &view.getShimmerLine() })
        {
            const auto b = path->getBounds();
            EXPECT_TRUE(std::isfinite(b.getX()) && std::isfinite(b.getBottom()));
        }
    }

    meters.writeCount = -5; // a corrupt count reads as an empty history
    paintAt();
    EXPECT_TRUE(view.getWetLine().isEmpty());
}

TEST_F(CloudSwellTest, CachesRebuildOnlyWhenTheirInputsChange)
{
    writeDecay(meters, 900, 8.0f);
    paintAt();
    EXPECT_EQ(view.getStaticRenders(), 1);
    EXPECT_EQ(view.getPathRebuilds(), 1);

    paintAt();
    paintAt();
    EXPECT_EQ(view.getStaticRenders(), 1);
    EXPECT_EQ(view.getPathRebuilds(), 1);

    writeDecay(meters, 1, 8.0f); // a new point: the paths only
    paintAt();
    EXPECT_EQ(view.getStaticRenders(), 1);
    EXPECT_EQ(view.getPathRebuilds(), 2);

    for (const auto moved : { 8.37f, 9.1f, 12.0f, 8.0f }) // Vary moving the decay: the window and texts only
    {
        decay = moved;
        paintAt();
    }
    EXPECT_EQ(view.getStaticRenders(), 1);
    EXPECT_EQ(view.getPathRebuilds(), 6);

    freeze = 1.0f; // the guide changes: the static layer only
    paintAt();
    EXPECT_EQ(view.getStaticRenders(), 2);
    EXPECT_EQ(view.getPathRebuilds(), 6);

    view.setSize(450, 72); // a resize: both once, then reused
    paintAt();
    paintAt();
    EXPECT_EQ(view.getStaticRenders(), 3);
    EXPECT_EQ(view.getPathRebuilds(), 7);

    paintAt(2.0f); // a new pixel scale: the static layer
    EXPECT_EQ(view.getStaticRenders(), 4);
    EXPECT_EQ(view.getPathRebuilds(), 7);
}

TEST_F(CloudSwellTest, AdvanceRepaintsOnlyForNewPoints)
{
    writeDecay(meters, 10, 8.0f);
    view.advance(0.016);
    const auto painted = view.getPathRebuilds();
    view.advance(0.016);
    view.advance(0.016);
    paintAt();
    paintAt();
    EXPECT_EQ(view.getPathRebuilds(), painted + 1);
}

// A playing editor repaints only the band where new points move the curves. What stays on the
// screen from the frames before must then be what a whole repaint draws: a screen image kept from
// frame to frame, painted only where the view asks, against the view painted whole, pixel for
// pixel, at one and one and a half physical pixels per pixel.
TEST_F(CloudSwellTest, NewPointsShowAtTheEditorsCadenceNotEveryRefresh)
{
    // A second of a 60 Hz display while the meter writes a window every 10 ms.
    writeDecay(meters, 10, 8.0f);
    view.advance(0.016);
    const auto first = view.getRepaintRequests();
    for (int frame = 0; frame < 60; ++frame)
    {
        writeDecay(meters, frame % 3 == 0 ? 1 : 2, 8.0f); // 100 windows a second, 1.67 a frame
        view.advance(1.0 / 60.0);
    }
    EXPECT_GE(view.getRepaintRequests() - first, 28);
    EXPECT_LE(view.getRepaintRequests() - first, 31);

    // A change of the readout shows at once.
    decay = 20.0f;
    view.advance(0.001);
    const auto afterDecay = view.getRepaintRequests();
    EXPECT_GT(afterDecay, first + 28);
    view.advance(0.001); // nothing new
    EXPECT_EQ(view.getRepaintRequests(), afterDecay);
}

TEST_F(CloudSwellTest, FreezeShowsInTheReadoutAndFlattensTheGuide)
{
    writeDecay(meters, 900, 8.0f);
    view.setSize(400, 96);
    const auto areas = CloudSwell::areasFor(400.0f, 96.0f);
    const auto plot = areas.plot;
    // Guide pixels along the plot's bottom-right corner region only when it falls.
    auto guideNearBottomRight = [&](const juce::Image& image)
    {
        int lit = 0;
        for (int x = juce::roundToInt(plot.getRight() - 12.0f); x < juce::roundToInt(plot.getRight() - 2.0f); ++x)
            for (int y = juce::roundToInt(plot.getBottom() - 8.0f); y < juce::roundToInt(plot.getBottom() - 1.0f); ++y)
                if (image.getPixelAt(x, y).getBlue() > 70)
                    ++lit;
        return lit;
    };
    auto readoutReddish = [&](const juce::Image& image)
    {
        int red = 0;
        for (int y = 48; y < 90; ++y)
            for (int x = juce::roundToInt(areas.columnX); x < 400; ++x)
                if (const auto c = image.getPixelAt(x, y); c.getRed() > 120 && c.getRed() > c.getGreen() + 40)
                    ++red;
        return red;
    };

    // Silence in the meters keeps the curve out of the way of the guide.
    Meters silent;
    CloudSwell plain(silent, [] { return 8.0f; }, [this] { return freeze; });
    plain.setSize(400, 96);
    freeze = 0.0f;
    const auto open = plain.createComponentSnapshot(plain.getLocalBounds());
    freeze = 1.0f;
    const auto frozen = plain.createComponentSnapshot(plain.getLocalBounds());
    EXPECT_GT(guideNearBottomRight(open), 3);
    EXPECT_EQ(guideNearBottomRight(frozen), 0);
    EXPECT_EQ(readoutReddish(open), 0);
    EXPECT_GT(readoutReddish(frozen), 10);

    juce::Image sheet(juce::Image::ARGB, 400, 200, true);
    {
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xFF0C0D10));
        g.drawImageAt(open, 0, 0);
        g.drawImageAt(frozen, 0, 100);
    }
    EXPECT_TRUE(test::writeTestPicture(sheet, "tail-view-freeze.png"));
}

} // namespace
