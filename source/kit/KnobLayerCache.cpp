#include "KnobLayerCache.h"

#include "KnobState.h"

#include <map>
#include <tuple>

namespace tw
{

namespace
{
// Sizes and angles are quantised finely enough that two keys that compare equal paint alike.
using Key = std::tuple<int, int, int, int, int, juce::uint32, int>;

int quantise(float value)
{
    return juce::roundToInt(juce::jlimit(-1.0e6f, 1.0e6f, value) * 1024.0f);
}

std::map<Key, juce::Image>& images()
{
    static std::map<Key, juce::Image> cache;
    return cache;
}

// How far the layers reach from the centre, plus a pixel for the antialiased edge: the drop
// shadow and the track end at 27.4 units, the Vary ring at 30 (never thinner than 1.2 pixels).
float reachOf(KnobLayerCache::Variant variant, float u)
{
    return variant.varyRing ? 30.0f * u + std::max(0.6f, 0.8f * u) + 1.0f : 28.0f * u + 1.0f;
}

template <typename Render>
const juce::Image& find(const Key& key, Render&& renderImage)
{
    auto& cache = images();
    auto found = cache.find(key);
    if (found == cache.end())
    {
        if (static_cast<int>(cache.size()) >= KnobLayerCache::maxImages)
            cache.clear();
        found = cache.emplace(key, renderImage()).first;
    }
    return found->second;
}

juce::Image render(int side, float pixelScale, float u, float startAngle, float endAngle, KnobLayerCache::Variant variant)
{
    juce::Image image(juce::Image::ARGB, side, side, true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(pixelScale));
    const auto middle = static_cast<float>(side) / (2.0f * pixelScale);
    const juce::Point<float> centre(middle, middle);
    paintKnobDialBase(g, centre, u, startAngle, endAngle, variant.varyRing);
    paintKnobBody(g, centre, u, variant.hover);
    return image;
}
} // namespace

void KnobLayerCache::draw(juce::Graphics& g, juce::Point<float> centre, float u, float startAngle, float endAngle, Variant variant)
{
    const auto pixelScale = juce::jlimit(0.25f, 8.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto side = juce::jlimit(1, 4096, static_cast<int>(std::ceil(2.0f * reachOf(variant, u) * pixelScale)));

    const Key key { (variant.varyRing ? 2 : 0) + (variant.hover ? 1 : 0), quantise(u), quantise(pixelScale), quantise(startAngle),
                    quantise(endAngle), 0u, 0 };
    const auto& image = find(key, [&] { return render(side, pixelScale, u, startAngle, endAngle, variant); });
    const auto logicalSide = static_cast<float>(side) / pixelScale;
    const juce::Graphics::ScopedSaveState saved(g);
    g.setOpacity(1.0f); // images take the alpha of the current colour: the last one set may be faint
    g.drawImage(image, juce::Rectangle<float>(logicalSide, logicalSide).withCentre(centre));
}

void KnobLayerCache::drawGlow(juce::Graphics& g, juce::Point<float> centre, float u, float startAngle, float endAngle, float from,
                              float to, juce::Colour colour, float alpha)
{
    const auto radius = 25.2f * u, halfWidth = glowHalfWidth(u);
    if (std::abs(to - from) < 0.001f || !(halfWidth > 0.0f))
        return;

    const auto pixelScale = juce::jlimit(0.25f, 8.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto reach = radius + halfWidth + 1.0f;
    const auto side = juce::jlimit(1, 4096, static_cast<int>(std::ceil(2.0f * reach * pixelScale)));
    const Key key { 4, quantise(u), quantise(pixelScale), quantise(startAngle), quantise(endAngle), colour.getARGB(), quantise(alpha) };
    const auto& ring = find(key, [&] {
        juce::Image image(juce::Image::ARGB, side, side, true);
        juce::Graphics ig(image);
        ig.addTransform(juce::AffineTransform::scale(pixelScale));
        const auto middle = static_cast<float>(side) / (2.0f * pixelScale);
        paintKnobGlow(ig, { middle, middle }, u, startAngle, endAngle, colour, alpha);
        return image;
    });

    const juce::Graphics::ScopedSaveState saved(g);
    juce::Path band;
    const auto outer = radius + halfWidth, inner = std::max(radius - halfWidth, 0.0f);
    band.addPieSegment(centre.x - outer, centre.y - outer, 2.0f * outer, 2.0f * outer, std::min(from, to), std::max(from, to),
                       inner / outer);
    g.reduceClipRegion(band);
    g.setOpacity(1.0f);
    const auto logicalSide = static_cast<float>(side) / pixelScale;
    g.drawImage(ring, juce::Rectangle<float>(logicalSide, logicalSide).withCentre(centre));
}

int KnobLayerCache::getNumImages()
{
    return static_cast<int>(images().size());
}

void KnobLayerCache::clear()
{
    images().clear();
}

} // namespace tw
