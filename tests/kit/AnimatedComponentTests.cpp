#include "kit/AnimatedComponent.h"

#include <gtest/gtest.h>

namespace
{

class Recorder : public tw::AnimatedComponent
{
public:
    explicit Recorder(double& now) : tw::AnimatedComponent([&now] { return now; }) {}
    void advance(double dt) override { calls.push_back(dt); }
    std::vector<double> calls;
};

TEST(AnimatedComponent, RefreshIntervalsAreLimited)
{
    double now = 100.0;
    Recorder view(now);

    view.displayRefreshed(5.0);   // the first refresh: 1/60 whatever its time
    view.displayRefreshed(5.5);   // 0.5 s later: at most 0.1
    view.displayRefreshed(5.4);   // earlier than the previous one: 0
    view.displayRefreshed(5.4167);
    ASSERT_EQ(view.calls.size(), 4u);
    EXPECT_DOUBLE_EQ(view.calls[0], 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(view.calls[1], 0.1);
    EXPECT_DOUBLE_EQ(view.calls[2], 0.0);
    EXPECT_NEAR(view.calls[3], 0.0167, 1.0e-9);
}

TEST(AnimatedComponent, TimerStepsInOnlyWhileRefreshesAreMissing)
{
    double now = 50.0; // a clock that has run for a while, as the real one has
    Recorder view(now);

    EXPECT_TRUE(view.isFallingBack()); // no refresh yet: the timer runs at 33 ms
    view.fallbackTick(); // never refreshed: the timer animates
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(view.calls[0], 1.0 / 30.0);

    now = 10.0;
    view.displayRefreshed(10.0);
    EXPECT_FALSE(view.isFallingBack()); // refreshes arrive: it only watches
    for (int i = 1; i <= 12; ++i) // refreshes every 16.7 ms: the timer stays quiet
    {
        now += 0.0167;
        view.fallbackTick();
        view.displayRefreshed(now);
    }
    EXPECT_EQ(view.calls.size(), 14u);

    now += 0.15;
    view.fallbackTick();
    EXPECT_EQ(view.calls.size(), 14u);
    now += 0.06; // more than 0.2 s since the last refresh
    view.fallbackTick();
    EXPECT_TRUE(view.isFallingBack()); // refreshes stopped: back to steps every 33 ms
    view.fallbackTick();
    EXPECT_EQ(view.calls.size(), 16u);
    EXPECT_DOUBLE_EQ(view.calls.back(), 1.0 / 30.0);

    view.displayRefreshed(now); // the first refresh after the gap
    EXPECT_DOUBLE_EQ(view.calls.back(), 0.1);
    EXPECT_FALSE(view.isFallingBack());
}

// Sees every repaint request of the component it is attached to, without a window.
struct RepaintSpy : juce::CachedComponentImage
{
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++wholeRepaints;
        return false; // stop here: there is no window to pass the request on to
    }
    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++partRepaints;
        return false;
    }
    void releaseResources() override {}

    int wholeRepaints = 0, partRepaints = 0;
};

TEST(AnimatedComponent, DefaultAdvanceRepaints)
{
    tw::AnimatedComponent view;
    view.setSize(10, 10);
    view.setVisible(true);
    auto* spy = new RepaintSpy();
    view.setCachedComponentImage(spy); // the view owns it
    spy->wholeRepaints = spy->partRepaints = 0;
    view.advance(0.01);
    EXPECT_EQ(spy->wholeRepaints, 1);
    EXPECT_EQ(spy->partRepaints, 0);
}

} // namespace
