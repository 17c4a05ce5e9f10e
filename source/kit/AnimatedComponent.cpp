/*
 * Passes display refreshes and timer ticks to the ticker, whose callback returns through the
 * virtual advance.
 */
#include "AnimatedComponent.h"

namespace tw
{

AnimatedComponent::AnimatedComponent(Clock clockToUse)
    : ticker(std::make_unique<RefreshTicker>(*this, [this](double dt) { advance(dt); }, std::move(clockToUse)))
{
}

void AnimatedComponent::displayRefreshed(double timestamp)
{
    // Null once the owner has taken over, so a refresh then does nothing.
    if (ticker != nullptr)
        ticker->displayRefreshed(timestamp);
}

void AnimatedComponent::fallbackTick()
{
    if (ticker != nullptr)
        ticker->fallbackTick();
}

AnimatedComponent::~AnimatedComponent() = default;

void AnimatedComponent::advance(double)
{
    repaint();
}

} // namespace tw
