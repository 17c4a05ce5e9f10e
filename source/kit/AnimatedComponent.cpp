#include "AnimatedComponent.h"

namespace tw
{

namespace
{
double highResolutionSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}
} // namespace

AnimatedComponent::AnimatedComponent(Clock clockToUse)
    : clock(clockToUse ? std::move(clockToUse) : Clock(highResolutionSeconds))
{
    refreshAttachment = std::make_unique<juce::VBlankAttachment>(this, [this] { displayRefreshed(clock()); });
    fallbackTimer.startTimer(fallbackIntervalMs); // until the first refresh arrives
}

AnimatedComponent::~AnimatedComponent()
{
    refreshAttachment.reset();
    fallbackTimer.stopTimer();
}

void AnimatedComponent::advance(double)
{
    repaint();
}

void AnimatedComponent::displayRefreshed(double timestamp)
{
    const auto dt = lastRefreshTime <= 0.0 ? 1.0 / 60.0 : juce::jlimit(0.0, 0.1, timestamp - lastRefreshTime);
    lastRefreshTime = timestamp;
    lastRefreshClock = clock();
    if (isFallingBack())
        fallbackTimer.startTimer(watchIntervalMs);
    advance(dt);
}

void AnimatedComponent::fallbackTick()
{
    if (clock() - lastRefreshClock > 0.2)
    {
        if (!isFallingBack())
            fallbackTimer.startTimer(fallbackIntervalMs);
        advance(1.0 / 30.0);
    }
}

} // namespace tw
