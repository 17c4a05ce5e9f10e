/*
 * Draws the reverb tail's level history as curves over a cached panel image. advance compares the
 * meter count, decay and freeze state with those last seen: for new points alone it rebuilds the
 * paths and repaints the changed region, otherwise it repaints the whole view. paint renews a
 * stale static layer, then draws layer, texts and curves in that order, rebuilding paths that no
 * longer fit. Both take the decay from shownDecay and the plot from areasFor, so their exact
 * comparisons hold.
 */
#include "CloudSwell.h"
#include "CloudSwellStyle.h"

#include <cmath>
#include <optional>

namespace halcyra
{

using namespace cloudswell;

// The meters are held by reference and must outlive the view.
CloudSwell::CloudSwell(const Meters& metersToRead, Source decaySeconds, Source freeze, Clock clockToUse)
    : tw::AnimatedComponent(std::move(clockToUse)), meters(metersToRead), decaySource(std::move(decaySeconds)),
      freezeSource(std::move(freeze))
{
    setOpaque(false);
}

//==============================================================================
CloudSwell::Areas CloudSwell::areasFor(float width, float height)
{
    // Sizes scale with the height, 48 units tall. At 200 x 48 pixels the unit is 1, the inner
    // width 188, the column 66 wide at x = 128, and the plot starts at (28, 7) and measures 94 x
    // 25. The clamps keep sizes from going negative in a tiny view; the column takes its width
    // first and the plot gets what is left.
    Areas areas;
    const auto u = height / 48.0f;
    areas.unit = u;
    const auto innerWidth = std::max(width - 12.0f * u, 0.0f), innerHeight = std::max(height - 10.0f * u, 0.0f);
    areas.columnWidth = std::min(innerWidth, 66.0f * u);
    areas.columnX = 6.0f * u + innerWidth - areas.columnWidth;

    const auto free = innerWidth - areas.columnWidth;
    // The 22 units left of the plot hold the dB labels, which paintGridAndLabels places 4 + 18
    // units before it.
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
    // A level of 0.1 is -20 dB and lands a third of the way down. Levels above 1 give a negative
    // quotient and silence gives 2, so the limit pins them to the top and bottom.
    return plot.getY() + juce::jlimit(0.0f, 1.0f, decibels / -60.0f) * plot.getHeight();
}

namespace
{
// Both rectangles' bounds; unlike a union it keeps a rectangle of no height (a flat line's).
juce::Rectangle<float> enclosing(juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    return juce::Rectangle<float>::leftTopRightBottom(std::min(a.getX(), b.getX()), std::min(a.getY(), b.getY()),
                                                      std::max(a.getRight(), b.getRight()),
                                                      std::max(a.getBottom(), b.getBottom()));
}

// Works out the title on each request, so a screen reader hears the current decay or freeze state
// without the view having to announce it.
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
    // An empty freeze source counts as not frozen, an empty decay source as 1 s.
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
    // The finite test comes first, so an infinite decay also gives 1 s, not 60.
    return std::isfinite(decaySeconds) ? juce::jlimit(1.0f, 60.0f, decaySeconds) : 1.0f;
}

float CloudSwell::shownDecay(float decaySeconds)
{
    const auto decay = clampedDecay(decaySeconds);
    // Steps of 0.01 s below 10 s and 0.1 s from there: 6.044 becomes 6.04, 25.04 becomes 25.0 and
    // 9.996 becomes 10. advance can therefore compare decays with ==.
    const auto steps = decay < 10.0f ? 100.0f : 10.0f;
    return clampedDecay(std::round(decay * steps) / steps);
}

int CloudSwell::windowPoints(float decay)
{
    // 6 s gives 600 points and 60 s gives 6000, so the limits only bind for a decay outside the
    // clamped range. Two is the least that makes a line.
    return juce::jlimit(2, maxWindow, juce::roundToInt(decay / 0.01f));
}

juce::String CloudSwell::timeLabel(float decay)
{
    return minus + fixedDecimals(decay, decay < 10.0f ? 1 : 0) + " s";
}

juce::String CloudSwell::readoutValue(float decay)
{
    // The decimals mirror the rounding steps in shownDecay; change both together or the text and
    // the redraw test drift apart.
    return fixedDecimals(decay, decay < 10.0f ? 2 : 1) + " s";
}

//==============================================================================
int64_t CloudSwell::readWriteCount() const
{
    // The acquire load precedes the relaxed history reads, so points stored before a release of
    // this count are visible to them. A negative count is taken as no points.
    return std::max<int64_t>(0, meters.writeCount.load(std::memory_order_acquire));
}

float CloudSwell::wetAt(int64_t count, int step) const
{
    // Step 1 is the newest point: a count of 1000 reads slot 999. The step must not exceed the
    // count, or the index would go negative before the cast; rebuildPaths caps it with the
    // available points.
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
// New points alone rebuild the paths here and repaint only where the old and the new curves lie
// (see changedArea): below both curves the area's fill stays as it was.
void CloudSwell::advance(double dt)
{
    sinceRepaint += dt;
    const auto count = readWriteCount();
    const auto decay = shownDecay(decaySource());
    const auto frozen = freezeSource() > 0.5f;
    if (count == lastSeenCount && decay == lastSeenDecay && frozen == lastSeenFrozen)
        return;
    // Only new points wait; a change of decay or freeze goes through at once. Nothing is marked as
    // seen on this return, so held-back points are picked up later: at 60 Hz the first 16.7 ms is
    // too early, the second makes 33.3 ms and passes.
    if (sinceRepaint < minRepaintInterval && frozen == lastSeenFrozen && decay == lastSeenDecay)
        return;
    // Has to be worked out before the last seen values are overwritten below.
    const auto onlyNewPoints = decay == lastSeenDecay && frozen == lastSeenFrozen;
    lastSeenCount = count;
    lastSeenDecay = decay;
    lastSeenFrozen = frozen;
    sinceRepaint = 0.0;
    ++repaintRequests;

    const auto areas = areasFor(static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    // The old paths belong to another window or plot, or the guide and texts change too, so the
    // whole view is repainted and the paths are left to paint.
    if (!onlyNewPoints || decay != pathDecay || areas.plot != pathPlot)
    {
        lastRepaintArea = getLocalBounds();
        repaint();
        return;
    }
    // Taken before rebuildPaths replaces the old curves, whose pixels must be erased as well.
    const auto before = curveExtent();
    rebuildPaths(count, decay, areas);
    lastRepaintArea = changedArea(before, curveExtent(), areas);
    for (const auto& area : lastRepaintArea)
        repaint(area);
}

CloudSwell::CurveExtent CloudSwell::curveExtent() const
{
    if (wetLine.isEmpty())
        return {};
    // An empty path has its bounds at the origin, which would stretch the box to the view's
    // corner.
    const auto lines = shimmerLine.isEmpty() ? wetLine.getBounds() : enclosing(wetLine.getBounds(), shimmerLine.getBounds());
    return { lines, headPoint, firstX, true };
}

// What differs between two builds of the curves: the band between their highest and lowest
// points, widened by the glow's half width (and a pixel's rounding), and the box around both
// heads with their glow. The area's sides stand at the first and last columns: when they move,
// or a curve appears or goes, the band reaches down to the plot's bottom.
juce::RectangleList<int> CloudSwell::changedArea(const CurveExtent& before, const CurveExtent& after, const Areas& areas)
{
    const auto whole = curveArea(areas);
    if (!before.drawn && !after.drawn)
        return {};
    const auto u = areas.unit;
    // Half of the 4 unit glow stroke and the radius of the 14 unit head glow, as paintCurves draws
    // them; keep them in step or traces of old curves remain.
    const auto lineMargin = 2.0f * u + 2.0f, headMargin = 7.0f * u + 2.0f;
    // The early return above guarantees one drawn extent, so both are set once the loop is done.
    std::optional<juce::Rectangle<float>> band, heads;
    for (const auto* extent : { &before, &after })
        if (extent->drawn)
        {
            const auto line = extent->lines.expanded(lineMargin);
            const auto head = juce::Rectangle<float>(2.0f * headMargin, 2.0f * headMargin).withCentre(extent->head);
            band = band ? enclosing(*band, line) : line;
            heads = heads ? enclosing(*heads, head) : head;
        }
    const auto sidesMoved = before.drawn != after.drawn || before.firstX != after.firstX || before.head.x != after.head.x;
    if (sidesMoved)
        band = band->withBottom(static_cast<float>(whole.getBottom()));
    juce::RectangleList<int> changed(band->getSmallestIntegerContainer().getIntersection(whole));
    changed.add(heads->getSmallestIntegerContainer().getIntersection(whole));
    return changed;
}

// Where the curves are drawn: the plot, widened by the head's glow.
juce::Rectangle<int> CloudSwell::curveArea(const Areas& areas)
{
    // paintCurves clips to this same rectangle, so nothing of the curves falls outside what
    // changedArea can ask to repaint.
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

    // The size is compared with at least 1 because renderStaticLayer never makes a smaller image;
    // a bare 0 would render again at every paint. The position counts because what lies behind the
    // view depends on it.
    if (!staticLayer.isValid() || staticLayer.getWidth() != std::max(1, pixelWidth)
        || staticLayer.getHeight() != std::max(1, pixelHeight) || staticFrozen != frozen
        || (behindVersion && (staticBehind != behindVersion() || staticPosition != getPosition())))
        renderStaticLayer(frozen, pixelScale);

    if (!g.getClipBounds().isEmpty() && pixelWidth > 0 && pixelHeight > 0)
        drawLayer(g, staticLayer);

    const auto areas = areasFor(w, h);
    paintDecayTexts(g, areas, decay, frozen);
    // New points alone are taken up by advance, which repaints where they change the curves; a
    // paint of only part of the view draws the curves that part was chosen for.
    const auto count = readWriteCount();
    const auto wholeCurves = g.getClipBounds().contains(curveArea(areas));
    // A new decay or plot forces a rebuild even for a partial clip, as the old paths would be on
    // the wrong scale.
    if (decay != pathDecay || areas.plot != pathPlot || (count != pathCount && wholeCurves))
        rebuildPaths(count, decay, areas);
    paintCurves(g, areas);
}

void CloudSwell::paintBehindWith(std::function<void(juce::Graphics&)> painter, std::function<int()> version)
{
    behindPainter = std::move(painter);
    behindVersion = std::move(version);
    // Set before the next render, which picks the image format by opacity. The emptied layers
    // force that render.
    setOpaque(behindPainter != nullptr && behindVersion != nullptr);
    staticLayer = {};
    areaLayer = {};
}

//==============================================================================
void CloudSwell::rebuildPaths(int64_t count, float decay, const Areas& areas)
{
    wetLine.clear();
    wetArea.clear();
    shimmerLine.clear();
    // Recorded before the early returns, so a build that yields no curve also counts as up to
    // date.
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
    // One column per 2 units, but at least 1.5 pixels wide: a plot 94 wide at unit 1 gets 47.
    const auto columns = std::max(2, static_cast<int>(plot.getWidth() / std::max(2.0f * areas.unit, 1.5f)));
    bool started = false, wetVisible = false, shimmerVisible = false;

    for (int i = 0; i < columns; ++i)
    {
        // Columns run from oldest to newest. With a window of 600 and 47 columns, the first covers
        // steps 600 to 588 and the last 13 to 1; neighbours share their boundary step, so no point
        // is left out.
        const auto newest = std::max(1, window - static_cast<int>(static_cast<double>(i + 1) / columns * window));
        const auto oldest = window - static_cast<int>(static_cast<double>(i) / columns * window);
        // With a history shorter than the window the left columns are skipped, so the curve starts
        // further right.
        if (available < newest)
            continue;

        // The peak, not the mean, keeps short bursts visible when a column covers many points.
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

    // A wet curve within half a pixel of the bottom draws nothing at all, shimmer and head
    // included.
    if (!wetVisible)
    {
        wetLine.clear();
        shimmerLine.clear();
        return;
    }
    // The area copies the line before closing along the bottom, so the line itself stays open for
    // stroking.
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

    // An opaque view has the gradient already blended into areaLayer and copies it inside the
    // area. The inner saved state lifts that clip again before the lines are stroked.
    if (areaLayer.isValid())
    {
        const juce::Graphics::ScopedSaveState areaState(g);
        g.reduceClipRegion(wetArea);
        drawLayer(g, areaLayer);
    }
    else
    {
        g.setGradientFill(areaGradient(plot));
        g.fillPath(wetArea);
    }

    const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
    if (!shimmerLine.isEmpty())
    {
        g.setColour(withAlpha(cream, 0.42f));
        g.strokePath(shimmerLine, juce::PathStrokeType(std::max(0.8f * u, 0.8f), curved, juce::PathStrokeType::rounded));
    }

    const auto k = colour(violet).interpolatedWith(colour(cream), 0.35f);
    // The wide, faint stroke is the glow and goes beneath the thin bright line.
    g.setColour(k.withMultipliedAlpha(0.18f));
    g.strokePath(wetLine, juce::PathStrokeType(4.0f * u, curved, juce::PathStrokeType::rounded));
    g.setColour(k.brighter(0.15f));
    g.strokePath(wetLine, juce::PathStrokeType(1.25f * u, curved, juce::PathStrokeType::rounded));

    // The radial gradient reaches zero alpha 7 units out, exactly the ellipse's edge, so the glow
    // ends without a rim.
    g.setGradientFill(juce::ColourGradient(withAlpha(violet, 0.75f), headPoint.x, headPoint.y, withAlpha(violet, 0.0f),
                                           headPoint.x + 7.0f * u, headPoint.y, true));
    g.fillEllipse(juce::Rectangle<float>(14.0f * u, 14.0f * u).withCentre(headPoint));
    g.setColour(colour(cream));
    g.fillEllipse(juce::Rectangle<float>(3.5f * u, 3.5f * u).withCentre(headPoint));
}

} // namespace halcyra
