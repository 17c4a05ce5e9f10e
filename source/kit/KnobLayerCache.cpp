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
    // Steps of 1/1024 give one entry to values that differ by rounding noise. The limit keeps the
    // product near 1.02e9, inside the range of an int.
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

// The returned reference points into the map. Adding entries leaves it valid, but clearing the map
// does not, so use it before the next lookup.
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
    // The painters work in logical units. This scale makes them fill the physical pixels, and it
    // also lets the body painter ask for its own image at the physical size.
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
    // Even, so that its centre falls on a whole pixel where the knob's does.
    const auto side = 2 * juce::jlimit(1, 2048, static_cast<int>(std::ceil(reachOf(variant, u) * pixelScale)));

    const Key key { (variant.varyRing ? 2 : 0) + (variant.hover ? 1 : 0), quantise(u), quantise(pixelScale), quantise(startAngle),
                    quantise(endAngle), 0u, 0 };
    const auto& image = find(key, [&] { return render(side, pixelScale, u, startAngle, endAngle, variant); });
    const auto logicalSide = static_cast<float>(side) / pixelScale;
    const juce::Graphics::ScopedSaveState saved(g);
    g.setOpacity(1.0f); // images take the alpha of the current colour: the last one set may be faint
    g.drawImageTransformed(image, juce::AffineTransform::scale(1.0f / pixelScale)
                                      .translated(centre.x - logicalSide / 2.0f, centre.y - logicalSide / 2.0f));
}

void KnobLayerCache::drawRing(juce::Graphics& g, juce::Point<float> centre, float u, float startAngle, float endAngle,
                              const Ring& ring, float from, float to, const RingPainter& paint)
{
    const auto outer = ring.radius + ring.bandWidth / 2.0f;
    // The negated comparisons also turn away NaN, and `outer` is the divisor for the band's inner
    // edge.
    if (std::abs(to - from) < 0.001f || !(ring.bandWidth > 0.0f) || !(outer > 0.0f))
        return;

    const auto pixelScale = juce::jlimit(0.25f, 8.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto side = juce::jlimit(1, 4096, static_cast<int>(std::ceil(2.0f * (outer + 1.0f) * pixelScale)));
    // `from` and `to` stay out of the key because they pick the part shown, not the picture. Band
    // width and the painter's content are left out as well, so they must follow from the parts
    // that are in it.
    const Key key { 4 + ring.kind, quantise(u), quantise(pixelScale), quantise(startAngle), quantise(endAngle), ring.tint,
                    quantise(ring.radius) };
    const auto& image = find(key, [&] {
        juce::Image rendered(juce::Image::ARGB, side, side, true);
        juce::Graphics ig(rendered);
        ig.addTransform(juce::AffineTransform::scale(pixelScale));
        const auto middle = static_cast<float>(side) / (2.0f * pixelScale);
        paint(ig, { middle, middle });
        return rendered;
    });

    // The band is filled with the ring image as its texture: no clip region to intersect.
    juce::Path band;
    const auto inner = std::max(ring.radius - ring.bandWidth / 2.0f, 0.0f);
    // A value below its origin gives `to` smaller than `from`, so the ends are put in order.
    band.addPieSegment(centre.x - outer, centre.y - outer, 2.0f * outer, 2.0f * outer, std::min(from, to), std::max(from, to),
                       inner / outer);
    const auto logicalSide = static_cast<float>(side) / pixelScale;
    const juce::Graphics::ScopedSaveState saved(g);
    // The image is scaled back to logical size and moved so that its middle falls on the knob's
    // centre.
    g.setFillType(juce::FillType(image, juce::AffineTransform::scale(1.0f / pixelScale)
                                            .translated(centre.x - logicalSide / 2.0f, centre.y - logicalSide / 2.0f)));
    g.fillPath(band);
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
