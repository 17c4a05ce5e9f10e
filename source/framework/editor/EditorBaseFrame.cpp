// EditorBase's painting: the cached frame (backdrop, wash, outline, header and the derived
// editor's cached content), what lies behind a child, and the content over it (EditorBase.h).
#include "BackdropCache.h"
#include "EditorBase.h"
#include "EditorGeometry.h"
#include "framework/processor/BaseProcessor.h"
#include "kit/KnobBodyCache.h"
#include "kit/Palette.h"

#include <typeinfo>

namespace ambient
{

using namespace editor_geometry;

juce::Rectangle<int> EditorBase::backdropLimit(float pixelScale) const
{
    // Nothing larger than the largest size the resize rules allow is ever cached.
    const auto designWidth = static_cast<float>(std::max(layoutWidth, 1));
    const auto designHeight = static_cast<float>(std::max(layoutHeight, 1));
    return { std::max(1, roundToEven(2.5f * designWidth * pixelScale)),
             std::max(1, roundToEven(2.5f * designHeight * pixelScale)) };
}

juce::Point<int> EditorBase::backdropPixelSize(float pixelScale) const
{
    auto pixelWidth = roundToEven(static_cast<float>(getWidth()) * pixelScale);
    auto pixelHeight = roundToEven(static_cast<float>(getHeight()) * pixelScale);
    const auto limit = backdropLimit(pixelScale);
    if (pixelWidth > limit.getWidth() || pixelHeight > limit.getHeight())
    {
        const auto shrink = std::min(static_cast<float>(limit.getWidth()) / static_cast<float>(pixelWidth),
                                     static_cast<float>(limit.getHeight()) / static_cast<float>(pixelHeight));
        pixelWidth = std::max(1, roundToEven(static_cast<float>(pixelWidth) * shrink));
        pixelHeight = std::max(1, roundToEven(static_cast<float>(pixelHeight) * shrink));
    }
    return { pixelWidth, pixelHeight };
}

// The first editor in the process, not yet on the screen, has the images it opens with made on
// workers meanwhile: the backdrop at the size the editor has now, at the pixel scale of the main
// display and its own transform (a host's scale factor), and the knob bodies' renders decoded.
void EditorBase::prepareImagesAhead()
{
    JUCE_ASSERT_MESSAGE_THREAD
    // A host's window holds the editor as a child: a peer of its own or of a parent means shown.
    if (getPeer() != nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto transformScale = std::sqrt(std::abs(getTransform().getDeterminant()));
    // A display's scale holds the desktop's.
    const auto pixelScale = static_cast<float>((display != nullptr ? display->scale : 1.0) * transformScale);
    const auto pixels = backdropPixelSize(std::max(pixelScale, 1.0f));
    backdropCache->prepareAhead(backdropResource, pixels.x, pixels.y);

    if (knobBodiesAhead == nullptr && !tw::KnobBodyCache::shared().hasSources())
        knobBodiesAhead = std::make_unique<tw::BackgroundJob>("Knob bodies", [] { tw::KnobBodyCache::shared().loadSources(); });
}

void EditorBase::paint(juce::Graphics& g)
{
    const auto pixelScale = std::max(g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    const auto pixelWidth = roundToEven(static_cast<float>(getWidth()) * pixelScale);
    const auto pixelHeight = roundToEven(static_cast<float>(getHeight()) * pixelScale);
    const auto limit = backdropLimit(pixelScale);

    if (resizeDragging && frameImage.isValid())
    {
        // A cheap stretch of the last frame while the grip is dragged; the release rebuilds it.
        juce::Graphics::ScopedSaveState state(g);
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        g.drawImage(frameImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }
    else if (pixelWidth > 0 && pixelHeight > 0 && pixelWidth <= limit.getWidth() && pixelHeight <= limit.getHeight())
    {
        if (frameStale || frameScale != pixelScale || frameImage.getWidth() != pixelWidth
            || frameImage.getHeight() != pixelHeight)
            rebuildFrame(pixelWidth, pixelHeight, pixelScale);

        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::scale(1.0f / pixelScale));
        g.drawImageAt(frameImage, 0, 0);
    }
    else
    {
        // Beyond the resize limits (or empty) nothing is cached: a host's odd size costs time, not memory.
        frameImage = {};
        paintFrame(g, pixelScale);
    }
    paintContent(g, getContentArea());
}

void EditorBase::paintFrameBehind(juce::Graphics& g, juce::Rectangle<int> area)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(0, 0, area.getWidth(), area.getHeight());
    if (!frameStale && frameImage.isValid() && frameScale > 0.0f)
    {
        g.drawImageTransformed(frameImage, juce::AffineTransform::scale(1.0f / frameScale)
                                               .translated(static_cast<float>(-area.getX()), static_cast<float>(-area.getY())));
        return;
    }
    g.addTransform(juce::AffineTransform::translation(static_cast<float>(-area.getX()), static_cast<float>(-area.getY())));
    paintFrame(g, std::max(g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f));
}

// What the frame shows and at which size: the editor's class and product, its layout's sections
// and labels, and the pixel size and scale.
juce::String EditorBase::frameIdentity(int pixelWidth, int pixelHeight, float pixelScale) const
{
    juce::String key;
    key << typeid(*this).name() << '|' << baseProcessor.getName() << '|' << layoutWidth << 'x' << layoutHeight << '|'
        << pixelWidth << 'x' << pixelHeight << '@' << pixelScale;
    for (const auto& section : installedLayout.sections)
        key << '|' << section.title << ':' << section.x << ',' << section.y << ',' << section.w << ',' << section.h;
    for (const auto& label : installedLayout.labels)
        key << '|' << label.text << ':' << label.x << ',' << label.y;
    return key;
}

void EditorBase::rebuildFrame(int pixelWidth, int pixelHeight, float pixelScale)
{
    const auto key = frameIdentity(pixelWidth, pixelHeight, pixelScale);
    if (auto kept = backdropCache->frame(key); kept.isValid())
    {
        frameImage = kept; // what another editor of this kind painted at this size
        frameScale = pixelScale;
        frameStale = false;
        return;
    }
    frameImage = juce::Image(juce::Image::RGB, pixelWidth, pixelHeight, false);
    {
        juce::Graphics frame(frameImage);
        frame.addTransform(juce::AffineTransform::scale(pixelScale));
        paintFrame(frame, pixelScale);
    }
    frameScale = pixelScale;
    frameStale = false;
    ++frameBuilds;
    backdropCache->keepFrame(key, frameImage);
}

void EditorBase::paintFrame(juce::Graphics& g, float pixelScale)
{
    using namespace tw::palette;
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const auto s = getScale();
    g.fillAll(juce::Colour(window));

    const auto pixels = backdropPixelSize(pixelScale);
    if (const auto backdrop = backdropCache->get(backdropResource, pixels.x, pixels.y); backdrop.isValid())
    {
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        g.setOpacity(1.0f);
        g.drawImage(backdrop, { 0.0f, 0.0f, w, h }, juce::RectanglePlacement::stretchToFit);
    }

    juce::ColourGradient wash(withAlpha(window, 0.18f), 0.0f, 0.0f, withAlpha(window, 0.9f), 0.0f, h, false);
    wash.addColour(0.28, withAlpha(window, 0.38f));
    wash.addColour(0.55, withAlpha(window, 0.62f));
    g.setGradientFill(wash);
    g.fillRect(0.0f, 0.0f, w, h);

    g.setGradientFill(juce::ColourGradient(withAlpha(lightAmber, 0.22f), 0.0f, 0.0f, withAlpha(lightAmber, 0.04f), 0.0f,
                                           h, false));
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, w, h), std::max(0.75f * s, 1.0f));

    paintHeader(g, { 0.0f, 0.0f, w, std::max(headerHeight * s, 0.0f) }, s, headerTexts());
    paintCachedContent(g, getContentArea());
}

} // namespace ambient
