// Calls its owner once per refresh of the display a component is shown on, and every 33 ms from
// a timer while refreshes are missing (no window yet, a hidden or minimised one, a platform that
// sends none). While refreshes arrive the timer only looks every 250 ms whether they still do,
// so whatever rides on the refresh wakes the message thread no more often than the display
// itself does. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tw
{

class RefreshTicker
{
public:
    // Seconds on a monotonic clock; the default reads JUCE's high-resolution counter.
    using Clock = std::function<double()>;
    // Given the seconds since the previous call (at most 0.1).
    using Callback = std::function<void(double)>;

    RefreshTicker(juce::Component& shown, Callback onRefresh, Clock clockToUse = {});
    ~RefreshTicker();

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
        explicit FallbackTimer(RefreshTicker& ownerToCall) : owner(ownerToCall) {}
        void timerCallback() override { owner.fallbackTick(); }

    private:
        RefreshTicker& owner;
    };

    Callback callback;
    Clock clock;
    double lastRefreshTime = 0.0;
    double lastRefreshClock = 0.0;
    FallbackTimer fallbackTimer { *this };
    std::unique_ptr<juce::VBlankAttachment> refreshAttachment;

    JUCE_DECLARE_NON_COPYABLE(RefreshTicker)
};

} // namespace tw
