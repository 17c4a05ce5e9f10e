// The kit's base for views that move on their own: calls advance(dt) once per display refresh,
// and every 33 ms from a timer while refreshes are missing (hidden view, minimised window, a
// platform that sends none). While refreshes arrive the timer only looks every 250 ms whether
// they still do: a playing editor wakes no more often than it must. Message thread. A subclass
// only overrides advance (and paint).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tw
{

class AnimatedComponent : public juce::Component
{
public:
    // Seconds on a monotonic clock; the default reads JUCE's high-resolution counter.
    using Clock = std::function<double()>;

    explicit AnimatedComponent(Clock clockToUse = {});
    ~AnimatedComponent() override;

    // The seconds since the previous call. By default the whole component is repainted.
    virtual void advance(double dt);

    // The two steps, as the display refresh and the timer drive them (open for tests).
    // JUCE 7.0.5 gives display refreshes no timestamp: the refresh time is read from the clock.
    void displayRefreshed(double timestamp);
    void fallbackTick();

    static constexpr int fallbackIntervalMs = 33, watchIntervalMs = 250;
    bool isFallingBack() const { return fallbackTimer.getTimerInterval() == fallbackIntervalMs; }

private:
    class FallbackTimer : public juce::Timer
    {
    public:
        explicit FallbackTimer(AnimatedComponent& ownerToCall) : owner(ownerToCall) {}
        void timerCallback() override { owner.fallbackTick(); }

    private:
        AnimatedComponent& owner;
    };

    double lastRefreshTime = 0.0;
    double lastRefreshClock = 0.0;
    Clock clock;
    FallbackTimer fallbackTimer { *this };
    std::unique_ptr<juce::VBlankAttachment> refreshAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AnimatedComponent)
};

} // namespace tw
