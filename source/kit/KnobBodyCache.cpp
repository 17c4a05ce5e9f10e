/*
 * Hands out the knob body as a square image of the asked size and keeps the sizes it has made. A
 * request is clamped, looked up in the map and, on a miss, built from one of two source renders,
 * or drawn from gradients when the chosen render is missing. One plain mutex guards the map, the
 * sources and their flag. get, loadSources and the two queries take it, while prepare and
 * loadSourcesLocked rely on it being held already, since locking it again would deadlock.
 */
#include "KnobBodyCache.h"

#include "BinaryData.h"

namespace tw
{

KnobBodyCache::KnobBodyCache(Loader load)
    : loader(std::move(load))
{
}

KnobBodyCache& KnobBodyCache::shared()
{
    static KnobBodyCache cache(loadEmbedded);
    return cache;
}

juce::Image KnobBodyCache::loadEmbedded(const char* fileName)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (juce::String(BinaryData::originalFilenames[i]) != fileName)
            continue;
        int size = 0;
        if (const auto* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size))
            return juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
    }
    return {};
}

juce::Image KnobBodyCache::get(int pixelSize)
{
    const auto n = juce::jlimit(8, 1024, pixelSize);
    const std::scoped_lock guard(lock);

    if (const auto found = images.find(n); found != images.end())
        return found->second;

    // Images are shared handles, so those already handed out survive the clear. With 48 sizes
    // held, a 49th empties the map and is then its only entry.
    if (static_cast<int>(images.size()) >= maxSizes)
        images.clear(); // the cache starts over rather than grow with every size a resize passes

    auto image = prepare(n);
    images.emplace(n, image);
    return image;
}

int KnobBodyCache::getNumSizes() const
{
    const std::scoped_lock guard(lock);
    return static_cast<int>(images.size());
}

void KnobBodyCache::loadSources()
{
    const std::scoped_lock guard(lock);
    loadSourcesLocked();
}

// Turns true once loading was tried, even if neither render could be decoded.
bool KnobBodyCache::hasSources() const
{
    const std::scoped_lock guard(lock);
    return sourcesLoaded;
}

void KnobBodyCache::loadSourcesLocked()
{
    if (sourcesLoaded)
        return;
    // Set whatever the loader returns, so a failed decode is not tried again at every new size.
    sourcesLoaded = true;
    if (loader)
    {
        large = loader("knob-body.png");
        small = loader("knob-body-small.png");
    }
}

juce::Image KnobBodyCache::prepare(int n)
{
    loadSourcesLocked();

    // At 96 pixels the small render is used, at 97 the large one; without a small one the large
    // serves both.
    auto source = (n <= 96 && small.isValid()) ? small : large;
    if (!source.isValid())
        return drawFallback(n);

    // Halving keeps the fine brushing: one big step down would alias it.
    while (source.getWidth() >= 2 * n)
        source = source.rescaled(source.getWidth() / 2, source.getHeight() / 2, juce::Graphics::highResamplingQuality);
    // From a 512-pixel source to n = 100 the halving goes 512, 256, 128 and stops, as 128 is under
    // 200; this step takes 128 to 100. It also enlarges a source smaller than n.
    if (source.getWidth() != n || source.getHeight() != n)
        source = source.rescaled(n, n, juce::Graphics::highResamplingQuality);
    return source;
}

juce::Image KnobBodyCache::drawFallback(int n)
{
    juce::Image image(juce::Image::ARGB, n, n, true);
    juce::Graphics g(image);
    const auto size = static_cast<float>(n);
    const auto c = size / 2.0f, r = 0.375f * size;
    const auto circle = [c](float radius, float dy) { return juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre({ c, c + dy }); };

    // The translucent ellipses overlap, so the shadow deepens towards the body; the widest, at i =
    // 4, has radius 1.14 r and sits 0.28 r lower.
    for (int i = 4; i >= 1; --i)
    {
        const auto step = static_cast<float>(i);
        g.setColour(juce::Colour(0x122A1C12u));
        g.fillEllipse(circle(r + 0.035f * r * step, 0.07f * r * step));
    }

    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF4A4A4Fu), c, c - r, juce::Colour(0xFF131417u), c, c + r, false));
    g.fillEllipse(circle(r, 0.0f));
    const auto rimWidth = 0.05f * r;
    g.setColour(juce::Colour(0x38000000u));
    g.drawEllipse(circle(r - rimWidth / 2.0f, 0.0f), rimWidth);

    const auto face = 0.92f * r;
    juce::ColourGradient faceFill(juce::Colour(0xFF2B2C31u), c - 0.7f * face, c - 0.7f * face, juce::Colour(0xFF111215u),
                                  c + 0.7f * face, c + 0.7f * face, false);
    faceFill.addColour(0.55, juce::Colour(0xFF1C1D21u));
    g.setGradientFill(faceFill);
    g.fillEllipse(circle(face, 0.0f));

    {
        const juce::Graphics::ScopedSaveState saved(g);
        juce::Path faceShape;
        faceShape.addEllipse(circle(face, 0.0f));
        g.reduceClipRegion(faceShape);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0x18FFFFFFu), c, c - face, juce::Colours::transparentWhite, c,
                                               c - 0.4f * face, false));
        g.fillRect(juce::Rectangle<float>(c - face, c - face, 2.0f * face, 0.6f * face));
    }

    const auto outline = std::max(0.016f * r, 1.0f);
    g.setColour(juce::Colour(0x8C8E7E71u));
    g.drawEllipse(circle(face - outline / 2.0f, 0.0f), outline);
    return image;
}

juce::Image getKnobBodyImage(int pixelSize)
{
    return KnobBodyCache::shared().get(pixelSize);
}

} // namespace tw
