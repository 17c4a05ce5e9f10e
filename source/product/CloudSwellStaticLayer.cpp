// The tail view's static layer (panel, grid, labels, guide, readout column), the copy of it with
// the area's fill, and the decay's two texts drawn over them (CloudSwell.h).
#include "CloudSwell.h"
#include "CloudSwellStyle.h"

namespace halcyra
{

using namespace cloudswell;

void CloudSwell::renderStaticLayer(bool frozen, float pixelScale)
{
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const auto pixelWidth = std::max(1, juce::roundToInt(pixelScale * w));
    const auto pixelHeight = std::max(1, juce::roundToInt(pixelScale * h));
    // Opaque, with what lies behind it: RGB, which draws as a copy instead of a blend.
    staticLayer = juce::Image(isOpaque() ? juce::Image::RGB : juce::Image::ARGB, pixelWidth, pixelHeight, true);
    areaLayer = {};
    if (w > 0.0f && h > 0.0f)
    {
        const auto toPixels = juce::AffineTransform::scale(static_cast<float>(pixelWidth) / w, static_cast<float>(pixelHeight) / h);
        {
            juce::Graphics g(staticLayer);
            g.addTransform(toPixels);
            if (behindPainter)
                behindPainter(g);
            paintStaticLayer(g, frozen, pixelScale);
        }
        if (isOpaque())
            renderAreaLayer(toPixels);
    }
    staticFrozen = frozen;
    staticBehind = behindVersion ? behindVersion() : -1;
    staticPosition = getPosition();
    ++staticRenders;
}

// The area's gradient over the whole plot, on a copy of the static layer: below the curve an
// opaque view then copies these pixels instead of blending the gradient into each of them at
// every frame, which costs more the more pixels there are. A view that lets what is behind it
// show has no pixels of its own to copy and keeps blending.
void CloudSwell::renderAreaLayer(const juce::AffineTransform& toPixels)
{
    areaLayer = staticLayer.createCopy();
    juce::Graphics g(areaLayer);
    g.addTransform(toPixels);
    const auto areas = areasFor(static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    g.setGradientFill(areaGradient(areas.plot));
    g.fillRect(curveArea(areas));
}

juce::ColourGradient CloudSwell::areaGradient(juce::Rectangle<float> plot)
{
    juce::ColourGradient area(withAlpha(violet, 0.42f), 0.0f, plot.getY(), withAlpha(violet, 0.03f), 0.0f, plot.getBottom(), false);
    area.addColour(0.45, withAlpha(violet, 0.22f));
    return area;
}

// Draws a layer made at the view's pixel size one image pixel to one device pixel.
void CloudSwell::drawLayer(juce::Graphics& g, const juce::Image& layer) const
{
    const juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(getWidth()) / static_cast<float>(layer.getWidth()),
                                                static_cast<float>(getHeight()) / static_cast<float>(layer.getHeight())));
    g.setOpacity(1.0f);
    g.drawImageAt(layer, 0, 0);
}

// What does not move with the decay: the layer is rendered again only for a new pixel size or
// freeze (the guide). The decay's texts are drawn over it at every paint, so that Vary moving the
// decay redraws two short texts, not the panel.
void CloudSwell::paintStaticLayer(juce::Graphics& g, bool frozen, float pixelScale) const
{
    const auto areas = areasFor(static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    paintPanel(g, areas.unit, pixelScale);
    paintGridAndLabels(g, areas, frozen);
    paintReadoutColumn(g, areas);
}

void CloudSwell::paintPanel(juce::Graphics& g, float u, float pixelScale) const
{
    const auto panel = getLocalBounds().toFloat();
    const auto corner = 8.0f * u;
    juce::Path outline;
    outline.addRoundedRectangle(panel, corner);

    g.setGradientFill(juce::ColourGradient(colour(tailPanelTop), 0.0f, 0.0f, colour(panelBottomColour), 0.0f,
                                           panel.getBottom(), false));
    g.fillPath(outline);
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(outline);
        fillVerticalFade(g, colour(black), static_cast<float>(0xA6) / 255.0f, panel.withHeight(10.0f * u));
        g.setColour(withAlphaByte(lightAmber, 0x21));
        g.fillRect(juce::Rectangle<float>(8.0f * u, 3.0f * u, panel.getWidth() - 16.0f * u, std::max(0.75f * u, 1.0f)));

        const auto shadeWidth = std::min(0.2f * panel.getWidth(), 18.0f * u);
        const auto sideAlpha = withAlphaByte(black, 0x73);
        g.setGradientFill(juce::ColourGradient(sideAlpha, 0.0f, 0.0f, sideAlpha.withAlpha(0.0f), shadeWidth, 0.0f, false));
        g.fillRect(panel.withWidth(shadeWidth));
        g.setGradientFill(juce::ColourGradient(sideAlpha, panel.getRight(), 0.0f, sideAlpha.withAlpha(0.0f),
                                               panel.getRight() - shadeWidth, 0.0f, false));
        g.fillRect(panel.withLeft(panel.getRight() - shadeWidth));
        fillVerticalFade(g, colour(white), static_cast<float>(0x09) / 255.0f, panel.withHeight(0.34f * panel.getHeight()));
    }

    const auto m = std::max(0.75f * u, 1.0f / pixelScale);
    g.setColour(withAlphaByte(black, 0xCC));
    g.drawRoundedRectangle(panel.expanded(m / 2.0f), corner + m / 2.0f, 1.5f * m);
    g.setColour(withAlphaByte(lightAmber, 0x1F));
    g.drawRoundedRectangle(panel.reduced(m / 2.0f), corner, m);
}

void CloudSwell::paintGridAndLabels(juce::Graphics& g, const Areas& areas, bool frozen) const
{
    const auto u = areas.unit, t = std::max(0.5f * u, 1.0f);
    const auto plot = areas.plot;
    const auto bottom = plot.getBottom();

    g.setColour(withAlpha(cream, 0.05f));
    for (const auto f : { 1.0f / 3.0f, 2.0f / 3.0f })
        g.fillRect(juce::Rectangle<float>(plot.getX(), plot.getY() + f * plot.getHeight(), plot.getWidth(), t));
    for (const auto f : { 0.25f, 0.5f, 0.75f })
        g.fillRect(juce::Rectangle<float>(plot.getX() + f * plot.getWidth(), plot.getY(), t, plot.getHeight()));

    g.setColour(withAlphaByte(cream, 0x17));
    g.fillRect(juce::Rectangle<float>(plot.getX(), plot.getY(), plot.getWidth(), t));
    g.setColour(withAlphaByte(cream, 0x21));
    g.fillRect(juce::Rectangle<float>(plot.getX(), bottom, plot.getWidth(), t));
    for (const auto f : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        g.fillRect(juce::Rectangle<float>(plot.getX() + f * plot.getWidth() - 0.25f * u, bottom, t, 3.0f * u));

    g.setFont(tw::monoFont(9.0f * u, false));
    g.setColour(withAlphaByte(secondaryText, 0xD9));
    const auto labelX = plot.getX() - 4.0f * u - 18.0f * u;
    const auto box = [&](float y) { return juce::Rectangle<float>(labelX, y, 18.0f * u, 10.0f * u); };
    g.drawText("0", box(plot.getY() - 5.0f * u), juce::Justification::centredRight, false);
    g.drawText(minus + "60", box(bottom - 5.0f * u), juce::Justification::centredRight, false);
    g.drawText("dB", box(bottom + 2.0f * u), juce::Justification::centredRight, false);

    g.setColour(withAlphaByte(labelText, 0xE6));
    g.drawText("now", underPlot(areas).withTrimmedRight(3.0f * u), juce::Justification::centredRight, false);

    // The ideal decay: a straight fall to -60 dB across the window, or flat while frozen.
    juce::Path guide, dashed;
    guide.startNewSubPath(plot.getX(), plot.getY());
    guide.lineTo(plot.getRight(), frozen ? plot.getY() : bottom);
    const float dashes[] = { 3.0f * u, 3.0f * u };
    juce::PathStrokeType(std::max(0.75f * u, 0.8f), juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke(dashed, guide, dashes, 2);
    g.setColour(colour(violet).interpolatedWith(colour(cream), 0.3f).withAlpha(static_cast<juce::uint8>(0x61)));
    g.fillPath(dashed);
}

void CloudSwell::paintReadoutColumn(juce::Graphics& g, const Areas& areas) const
{
    const auto u = areas.unit, t = std::max(0.5f * u, 1.0f);
    const auto h = static_cast<float>(getHeight());
    const auto cx = areas.columnX;
    g.setColour(withAlphaByte(black, 0x73));
    g.fillRect(juce::Rectangle<float>(cx, 6.0f * u, std::max(0.75f * u, 1.0f), h - 12.0f * u));
    g.setColour(withAlphaByte(cream, 0x12));
    g.fillRect(juce::Rectangle<float>(cx + 0.75f * u, 6.0f * u, t, h - 12.0f * u));

    const auto inner = readoutArea(areas);
    g.setFont(tw::archivoFont(11.0f * u));
    g.setColour(colour(secondaryText));
    g.drawText("RT60", inner.withHeight(inner.getHeight() / 2.0f), juce::Justification::centredLeft, false);
}

// The window's time under the plot and the readout's value.
void CloudSwell::paintDecayTexts(juce::Graphics& g, const Areas& areas, float decay, bool frozen) const
{
    const auto u = areas.unit;
    const auto clip = g.getClipBounds().toFloat();
    if (!clip.intersects(underPlot(areas)) && !clip.intersects(readoutArea(areas)))
        return; // a repaint of the curves alone
    g.setFont(tw::monoFont(9.0f * u, false));
    g.setColour(withAlphaByte(secondaryText, 0xD9));
    g.drawText(timeLabel(decay), underPlot(areas), juce::Justification::centredLeft, false);

    const auto inner = readoutArea(areas);
    g.setFont(tw::monoFont(12.0f * u, true));
    g.setColour(colour(frozen ? freezeRed : valueNumbers));
    g.drawText(frozen ? juce::String("Freeze") : readoutValue(decay), inner.withTrimmedTop(inner.getHeight() / 2.0f),
               juce::Justification::centredLeft, false);
}

juce::Rectangle<float> CloudSwell::underPlot(const Areas& areas)
{
    const auto u = areas.unit;
    const auto plot = areas.plot;
    return { plot.getX() + 4.0f * u, plot.getBottom() + 2.0f * u, std::max(plot.getWidth() - 4.0f * u, 0.0f), 10.0f * u };
}

juce::Rectangle<float> CloudSwell::readoutArea(const Areas& areas) const
{
    const auto u = areas.unit;
    const auto q = std::max(static_cast<float>(getHeight()) - 18.0f * u, 0.0f);
    return { areas.columnX + 6.0f * u, 9.0f * u, std::max(areas.columnWidth - 6.0f * u, 0.0f), q };
}

} // namespace halcyra
