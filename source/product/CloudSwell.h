// The tail view of the reverb editor: the wet output level measured over the last RT60 seconds
// (0 dB at the top, -60 dB at the bottom), the shimmer fed back into the tail as a light crest,
// the ideal decay as a dashed guide (flat while frozen) and an RT60 readout. The panel, grid,
// labels, guide and readout column are one image per pixel size and freeze state, the decay's two
// texts are drawn over it; the curves are paths rebuilt only when new meter points arrive or the
// window changes. Message thread.
#pragma once

#include "Meters.h"
#include "kit/AnimatedComponent.h"

#include <functional>

namespace halcyra
{

class CloudSwell : public tw::AnimatedComponent
{
public:
    using Source = std::function<float()>;

    static constexpr int maxWindow = 6080; // 64 points short of the ring: never the point being written

    CloudSwell(const Meters& meters, Source decaySeconds, Source freeze, Clock clock = {});

    void advance(double dt) override;
    void paint(juce::Graphics& g) override;

    // What lies behind the view, painted into the graphics it is given with the view's origin,
    // and a number that changes whenever that changes (the editor's frame builds). Given both,
    // the view keeps it in its static layer and paints itself opaque: its repaints then leave the
    // editor behind it unpainted.
    void paintBehindWith(std::function<void(juce::Graphics&)> painter, std::function<int()> version);

    // What screen readers read: "Decay tail, RT60 6.0 s", or "Decay tail, frozen". The view takes
    // no keyboard focus.
    juce::String spokenText() const;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // Where things go in a view of W × H pixels.
    struct Areas
    {
        float unit = 0.0f;
        juce::Rectangle<float> plot;
        float columnX = 0.0f, columnWidth = 0.0f;
    };
    static Areas areasFor(float width, float height);

    // A linear level's height in the plot: 0 dB and above at the top, -60 dB and below at the
    // bottom; anything not above 1e-6 (or not a number) counts as silence.
    static float levelToY(float level, juce::Rectangle<float> plot);

    static float clampedDecay(float decaySeconds);      // 1 ... 60 s; not a number gives 1
    static int windowPoints(float clampedDecaySeconds); // 100 per second, 2 ... 6080
    static juce::String timeLabel(float clampedDecaySeconds);    // "−8.0 s", "−25 s"
    static juce::String readoutValue(float clampedDecaySeconds); // "8.00 s", "25.0 s"
    // The decay as the view shows it: clamped and rounded as the readout prints it, so a decay
    // that Vary moves by less than the readout shows redraws nothing.
    static float shownDecay(float decaySeconds);

    // The dynamic layer as last built, and how often each cache was rebuilt.
    const juce::Path& getWetLine() const { return wetLine; }
    const juce::Path& getWetArea() const { return wetArea; }
    const juce::Path& getShimmerLine() const { return shimmerLine; }
    int getStaticRenders() const { return staticRenders; }
    int getRepaintRequests() const { return repaintRequests; }
    // New points are shown no more often than this, in seconds (a little under 33 ms, so that
    // every other refresh of a 60 Hz display makes it).
    static constexpr double minRepaintInterval = 0.030;
    int getPathRebuilds() const { return pathRebuilds; }
    // What the last advance asked to repaint, in view pixels (empty: nothing).
    const juce::RectangleList<int>& getLastRepaintArea() const { return lastRepaintArea; }

private:
    int64_t readWriteCount() const;
    float wetAt(int64_t count, int step) const;
    float shimmerAt(int64_t count, int step) const;
    void renderStaticLayer(bool frozen, float pixelScale);
    void renderAreaLayer(const juce::AffineTransform& toPixels);
    static juce::ColourGradient areaGradient(juce::Rectangle<float> plot);
    void drawLayer(juce::Graphics& g, const juce::Image& layer) const;
    void paintStaticLayer(juce::Graphics& g, bool frozen, float pixelScale) const;
    void paintPanel(juce::Graphics& g, float u, float pixelScale) const;
    void paintGridAndLabels(juce::Graphics& g, const Areas& areas, bool frozen) const;
    void paintReadoutColumn(juce::Graphics& g, const Areas& areas) const;
    void paintDecayTexts(juce::Graphics& g, const Areas& areas, float decay, bool frozen) const;
    static juce::Rectangle<float> underPlot(const Areas& areas);
    static juce::Rectangle<int> curveArea(const Areas& areas);
    juce::Rectangle<float> readoutArea(const Areas& areas) const;
    void rebuildPaths(int64_t count, float decay, const Areas& areas);
    // Where a build of the curves drew: its lines' bounds, its head and its area's left side.
    struct CurveExtent
    {
        juce::Rectangle<float> lines;
        juce::Point<float> head;
        float firstX = 0.0f;
        bool drawn = false;
    };
    CurveExtent curveExtent() const;
    static juce::RectangleList<int> changedArea(const CurveExtent& before, const CurveExtent& after, const Areas& areas);
    void paintCurves(juce::Graphics& g, const Areas& areas) const;

    const Meters& meters;
    Source decaySource, freezeSource;

    juce::Image staticLayer;
    juce::Image areaLayer; // the static layer with the area's fill over the plot; opaque views only
    std::function<void(juce::Graphics&)> behindPainter;
    std::function<int()> behindVersion;
    int staticBehind = -1;                     // the version of what lay behind the static layer
    juce::Point<int> staticPosition;          // and where the view was
    bool staticFrozen = false;

    juce::Path wetLine, wetArea, shimmerLine;
    juce::Point<float> headPoint;
    float firstX = 0.0f;
    int64_t pathCount = -1;
    float pathDecay = -1.0f;
    juce::Rectangle<float> pathPlot;
    int64_t lastSeenCount = -1;
    float lastSeenDecay = -1.0f;
    bool lastSeenFrozen = false;

    int staticRenders = 0, pathRebuilds = 0, repaintRequests = 0;
    juce::RectangleList<int> lastRepaintArea;
    double sinceRepaint = 1.0;
};

} // namespace halcyra
