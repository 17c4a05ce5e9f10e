/*
 * Turns display refreshes and timer ticks into one callback with a time step. Both paths share
 * lastRefreshClock: displayRefreshed sets it, and fallbackTick calls back only once it is more
 * than 0.2 s old.
 */
#include "RefreshTicker.h"

namespace tw
{

namespace
{
double highResolutionSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}
} // namespace

RefreshTicker::RefreshTicker(juce::Component& shown, Callback onRefresh, Clock clockToUse)
    : callback(std::move(onRefresh)), clock(clockToUse ? std::move(clockToUse) : Clock(highResolutionSeconds))
{
    refreshAttachment = std::make_unique<juce::VBlankAttachment>(&shown, [this] { displayRefreshed(clock()); });
    fallbackTimer.startTimer(fallbackIntervalMs); // until the first refresh arrives
}

RefreshTicker::~RefreshTicker()
{
    // Refreshes end first, because displayRefreshed can start the timer again.
    refreshAttachment.reset();
    fallbackTimer.stopTimer();
}

void RefreshTicker::displayRefreshed(double timestamp)
{
    // The first call has no predecessor and counts as 1/60 s. Later a gap of 0.016 s passes
    // unchanged, while one of 3 s becomes 0.1.
    const auto dt = lastRefreshTime <= 0.0 ? 1.0 / 60.0 : juce::jlimit(0.0, 0.1, timestamp - lastRefreshTime);
    lastRefreshTime = timestamp;
    lastRefreshClock = clock();
    if (isFallingBack())
        fallbackTimer.startTimer(watchIntervalMs);
    callback(dt);
}

void RefreshTicker::fallbackTick()
{
    if (clock() - lastRefreshClock > 0.2)
    {
        if (!isFallingBack())
            fallbackTimer.startTimer(fallbackIntervalMs);
        callback(1.0 / 30.0);
    }
}

} // namespace tw
