#include "CloudSwell.h"

#include "kit/Fonts.h"
#include "kit/Palette.h"

#include <cmath>
#include <cstdio>

namespace halcyra
{

namespace
{
using namespace tw::palette;

constexpr Argb violet = sectionAccents[0]; // 0xFFA596D6
constexpr Argb panelBottomColour = 0xFF101215;
constexpr Argb freezeRed = sectionAccents[4]; // 0xFFDC8A88
const juce::String minus = juce::String::charToString(static_cast<juce::juce_wchar>(0x2212));

juce::Colour colour(Argb c)
{
    return juce::Colour(c);
}

// A number with exactly that many decimals (JUCE's own formatting treats 0 as "as many as needed").
juce::String fixedDecimals(float value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.*f", decimals, static_cast<double>(value));
    return text;
}

void fillVerticalFade(juce::Graphics& g, juce::Colour c, float topAlpha, juce::Rectangle<float> area)
{
    g.setGradientFill(juce::ColourGradient(c.withAlpha(topAlpha), 0.0f, area.getY(), c.withAlpha(0.0f), 0.0f,
                                           area.getBottom(), false));
    g.fillRect(area);
}
} // namespace

CloudSwell::CloudSwell(const Meters& metersToRead, Source decaySeconds, Source freeze, Clock clockToUse)
    : tw::AnimatedComponent(std::move(clockToUse)), meters(metersToRead), decaySource(std::move(decaySeconds)),
      freezeSource(std::move(freeze))
{
    setOpaque(false);
}

//==============================================================================
CloudSwell::Areas CloudSwell::areasFor(float width, float height)
{
    Areas areas;
    const auto u = height / 48.0f;
    areas.unit = u;
    const auto innerWidth = std::max(width - 12.0f * u, 0.0f), innerHeight = std::max(height - 10.0f * u, 0.0f);
    areas.columnWidth = std::min(innerWidth, 66.0f * u);
    areas.columnX = 6.0f * u + innerWidth - areas.columnWidth;

    const auto free = innerWidth - areas.columnWidth;
    const auto margin = std::min(free, 22.0f * u);
    const auto plotHeightAvailable = innerHeight - std::min(innerHeight, 11.0f * u);
    const auto top = std::min(plotHeightAvailable, 2.0f * u);
    areas.plot = { 6.0f * u + margin, 5.0f * u + top, std::max(free - margin - 6.0f * u, 0.0f),
                   plotHeightAvailable - top };
    return areas;
}

float CloudSwell::levelToY(float level, juce::Rectangle<float> plot)
{
    // Not a number counts as silence; an infinite level stays at the top like any level above 0 dB.
    const auto decibels = level > 1.0e-6f ? 20.0f * std::log10(level) : -120.0f;
    return plot.getY() + juce::jlimit(0.0f, 1.0f, decibels / -60.0f) * plot.getHeight();
}

namespace
{
class TailAccessibility : public juce::AccessibilityHandler
{
public:
    explicit TailAccessibility(CloudSwell& view) : juce::AccessibilityHandler(view, juce::AccessibilityRole::image), tail(view) {}
    juce::String getTitle() const override { return tail.spokenText(); }

private:
    CloudSwell& tail;
};
} // namespace

juce::String CloudSwell::spokenText() const
{
    if (freezeSource && freezeSource() > 0.5f)
        return "Decay tail, frozen";
    return "Decay tail, RT60 " + juce::String(clampedDecay(decaySource ? decaySource() : 1.0f), 1) + " s";
}

std::unique_ptr<juce::AccessibilityHandler> CloudSwell::createAccessibilityHandler()
{
    return std::make_unique<TailAccessibility>(*this);
}

float CloudSwell::clampedDecay(float decaySeconds)
{
    return std::isfinite(decaySeconds) ? juce::jlimit(1.0f, 60.0f, decaySeconds) : 1.0f;
}

float CloudSwell::shownDecay(float decaySeconds)
{
    const auto decay = clampedDecay(decaySeconds);
    const auto steps = decay < 10.0f ? 100.0f : 10.0f;
    return clampedDecay(std::round(decay * steps) / steps);
}

int CloudSwell::windowPoints(float decay)
{
    return juce::jlimit(2, maxWindow, juce::roundToInt(decay / 0.01f));
}

juce::String CloudSwell::timeLabel(float decay)
{
    return minus + fixedDecimals(decay, decay < 10.0f ? 1 : 0) + " s";
}

juce::String CloudSwell::readoutValue(float decay)
{
    return fixedDecimals(decay, decay < 10.0f ? 2 : 1) + " s";
}

//==============================================================================
int64_t CloudSwell::readWriteCount() const
{
    return std::max<int64_t>(0, meters.writeCount.load(std::memory_order_acquire));
}

float CloudSwell::wetAt(int64_t count, int step) const
{
    const auto index = static_cast<size_t>((count - step) % Meters::historyLength);
    return meters.wetHistory[index].load(std::memory_order_relaxed);
}

float CloudSwell::shimmerAt(int64_t count, int step) const
{
    const auto index = static_cast<size_t>((count - step) % Meters::historyLength);
    return meters.shimmerHistory[index].load(std::memory_order_relaxed);
}

// Repaints only when something it shows changed: new meter windows, the decay as the readout
// shows it, or freeze.
// New points arrive a hundred times a second; the view shows them at the editor's cadence of
// 33 ms, every other display refresh at 60 Hz, which halves what a playing editor paints.
void CloudSwell::advance(double dt)
{
    sinceRepaint += dt;
    const auto count = readWriteCount();
    const auto decay = shownDecay(decaySource());
    const auto frozen = freezeSource() > 0.5f;
    if (count == lastSeenCount && decay == lastSeenDecay && frozen == lastSeenFrozen)
        return;
    if (sinceRepaint < minRepaintInterval && frozen == lastSeenFrozen && decay == lastSeenDecay)
        return;
    const auto onlyNewPoints = decay == lastSeenDecay && frozen == lastSeenFrozen;
    lastSeenCount = count;
    lastSeenDecay = decay;
    lastSeenFrozen = frozen;
    sinceRepaint = 0.0;
    ++repaintRequests;
    if (onlyNewPoints)
        repaint(curveArea(areasFor(static_cast<float>(getWidth()), static_cast<float>(getHeight()))));
    else
        repaint();
}

// Where the curves are drawn: the plot, widened by the head's glow.
juce::Rectangle<int> CloudSwell::curveArea(const Areas& areas)
{
    return areas.plot.toNearestInt().expanded(juce::roundToInt(4.0f * areas.unit));
}

//==============================================================================
void CloudSwell::paint(juce::Graphics& g)
{
    const auto decay = shownDecay(decaySource());
    const auto frozen = freezeSource() > 0.5f;
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const auto pixelScale = std::max(g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    const auto pixelWidth = juce::roundToInt(pixelScale * w), pixelHeight = juce::roundToInt(pixelScale * h);

    if (!staticLayer.isValid() || staticLayer.getWidth() != std::max(1, pixelWidth)
        || staticLayer.getHeight() != std::max(1, pixelHeight) || staticFrozen != frozen
        || (behindVersion && (staticBehind != behindVersion() || staticPosition != getPosition())))
        renderStaticLayer(frozen, pixelScale);

    if (!g.getClipBounds().isEmpty() && pixelWidth > 0 && pixelHeight > 0)
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::scale(w / static_cast<float>(pixelWidth), h / static_cast<float>(pixelHeight)));
        g.setOpacity(1.0f);
        g.drawImageAt(staticLayer, 0, 0);
    }

    const auto areas = areasFor(w, h);
    paintDecayTexts(g, areas, decay, frozen);
    const auto count = readWriteCount();
    if (count != pathCount || decay != pathDecay || areas.plot != pathPlot)
        rebuildPaths(count, decay, areas);
    paintCurves(g, areas);
}

void CloudSwell::paintBehindWith(std::function<void(juce::Graphics&)> painter, std::function<int()> version)
{
    behindPainter = std::move(painter);
    behindVersion = std::move(version);
    setOpaque(behindPainter != nullptr && behindVersion != nullptr);
    staticLayer = {};
}

void CloudSwell::renderStaticLayer(bool frozen, float pixelScale)
{
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const auto pixelWidth = std::max(1, juce::roundToInt(pixelScale * w));
    const auto pixelHeight = std::max(1, juce::roundToInt(pixelScale * h));
    // Opaque, with what lies behind it: RGB, which draws as a copy instead of a blend.
    staticLayer = juce::Image(isOpaque() ? juce::Image::RGB : juce::Image::ARGB, pixelWidth, pixelHeight, true);
    if (w > 0.0f && h > 0.0f)
    {
        juce::Graphics g(staticLayer);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(pixelWidth) / w, static_cast<float>(pixelHeight) / h));
        if (behindPainter)
            behindPainter(g);
        paintStaticLayer(g, frozen, pixelScale);
    }
    staticFrozen = frozen;
    staticBehind = behindVersion ? behindVersion() : -1;
    staticPosition = getPosition();
    ++staticRenders;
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

//==============================================================================
void CloudSwell::rebuildPaths(int64_t count, float decay, const Areas& areas)
{
    wetLine.clear();
    wetArea.clear();
    shimmerLine.clear();
    pathCount = count;
    pathDecay = decay;
    pathPlot = areas.plot;
    ++pathRebuilds;

    const auto window = windowPoints(decay);
    const auto available = static_cast<int>(std::min<int64_t>(window, count));
    if (available < 2)
        return;

    const auto plot = areas.plot;
    const auto bottom = plot.getBottom();
    const auto columns = std::max(2, static_cast<int>(plot.getWidth() / std::max(2.0f * areas.unit, 1.5f)));
    bool started = false, wetVisible = false, shimmerVisible = false;

    for (int i = 0; i < columns; ++i)
    {
        const auto newest = std::max(1, window - static_cast<int>(static_cast<double>(i + 1) / columns * window));
        const auto oldest = window - static_cast<int>(static_cast<double>(i) / columns * window);
        if (available < newest)
            continue;

        float wetPeak = 0.0f, shimmerPeak = 0.0f;
        for (int step = std::min(available, oldest); step >= newest; --step)
        {
            // Comparisons keep a NaN from a faulty writer out of the peak.
            if (const auto wet = wetAt(count, step); wet > wetPeak)
                wetPeak = wet;
            if (const auto shimmer = shimmerAt(count, step); shimmer > shimmerPeak)
                shimmerPeak = shimmer;
        }

        const auto x = plot.getX() + (static_cast<float>(i) + 0.5f) / static_cast<float>(columns) * plot.getWidth();
        const juce::Point<float> wetPoint(x, levelToY(wetPeak, plot)), shimmerPoint(x, levelToY(shimmerPeak, plot));
        if (!started)
        {
            wetLine.startNewSubPath(wetPoint);
            shimmerLine.startNewSubPath(shimmerPoint);
            firstX = x;
            started = true;
        }
        else
        {
            wetLine.lineTo(wetPoint);
            shimmerLine.lineTo(shimmerPoint);
        }
        headPoint = wetPoint;
        wetVisible = wetVisible || wetPoint.y < bottom - 0.5f;
        shimmerVisible = shimmerVisible || shimmerPoint.y < bottom - 0.5f;
    }

    if (!wetVisible)
    {
        wetLine.clear();
        shimmerLine.clear();
        return;
    }
    wetArea = wetLine;
    wetArea.lineTo(headPoint.x, bottom);
    wetArea.lineTo(firstX, bottom);
    wetArea.closeSubPath();
    if (!shimmerVisible)
        shimmerLine.clear();
}

void CloudSwell::paintCurves(juce::Graphics& g, const Areas& areas) const
{
    if (wetLine.isEmpty())
        return;

    const auto u = areas.unit;
    const auto plot = areas.plot;
    const juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(curveArea(areas));

    juce::ColourGradient area(withAlpha(violet, 0.42f), 0.0f, plot.getY(), withAlpha(violet, 0.03f), 0.0f, plot.getBottom(),
                              false);
    area.addColour(0.45, withAlpha(violet, 0.22f));
    g.setGradientFill(area);
    g.fillPath(wetArea);

    const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
    if (!shimmerLine.isEmpty())
    {
        g.setColour(withAlpha(cream, 0.42f));
        g.strokePath(shimmerLine, juce::PathStrokeType(std::max(0.8f * u, 0.8f), curved, juce::PathStrokeType::rounded));
    }

    const auto k = colour(violet).interpolatedWith(colour(cream), 0.35f);
    g.setColour(k.withMultipliedAlpha(0.18f));
    g.strokePath(wetLine, juce::PathStrokeType(4.0f * u, curved, juce::PathStrokeType::rounded));
    g.setColour(k.brighter(0.15f));
    g.strokePath(wetLine, juce::PathStrokeType(1.25f * u, curved, juce::PathStrokeType::rounded));

    g.setGradientFill(juce::ColourGradient(withAlpha(violet, 0.75f), headPoint.x, headPoint.y, withAlpha(violet, 0.0f),
                                           headPoint.x + 7.0f * u, headPoint.y, true));
    g.fillEllipse(juce::Rectangle<float>(14.0f * u, 14.0f * u).withCentre(headPoint));
    g.setColour(colour(cream));
    g.fillEllipse(juce::Rectangle<float>(3.5f * u, 3.5f * u).withCentre(headPoint));
}

} // namespace halcyra
