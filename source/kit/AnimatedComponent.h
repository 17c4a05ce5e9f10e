// The kit's base for views that move on their own: calls advance(dt) once per display refresh,
// and every 33 ms while refreshes are missing (a RefreshTicker). An owner that refreshes several
// views at once (an editor's tick) may take that over: its views then repaint in the same frame
// as everything else it moves. Message thread. A subclass only overrides advance (and paint).
#pragma once

#include "RefreshTicker.h"

namespace tw
{

class AnimatedComponent : public juce::Component
{
public:
    using Clock = RefreshTicker::Clock;

    explicit AnimatedComponent(Clock clockToUse = {});
    ~AnimatedComponent() override;

    // The seconds since the previous call. By default the whole component is repainted.
    virtual void advance(double dt);

    // From now on the owner calls advance; the view's own refresh and timer stop.
    void takeRefreshesFromOwner() { ticker.reset(); }
    bool isRefreshedByOwner() const { return ticker == nullptr; }

    // The two steps, as the display refresh and the timer drive them (open for tests).
    void displayRefreshed(double timestamp);
    void fallbackTick();

    static constexpr int fallbackIntervalMs = RefreshTicker::fallbackIntervalMs;
    static constexpr int watchIntervalMs = RefreshTicker::watchIntervalMs;
    bool isFallingBack() const { return ticker != nullptr && ticker->isFallingBack(); }

private:
    std::unique_ptr<RefreshTicker> ticker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AnimatedComponent)
};

} // namespace tw
