/*
 * Draws a decay report as one picture: energy curves with their T30 lines and a legend above, a
 * spectrogram below. The upper panel reads the first channel's bands from the report, while the
 * lower one works on the samples themselves, averaged over all channels, so both arguments of
 * plotDecay must come from the same render. plotDecay turns away a report without bands before it
 * calls the drawing functions, which take first elements unchecked. The two time axes are
 * independent: the upper may stop early, the lower covers the full length.
 */
#include "DecayPlot.h"

#include "Spectrogram.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

#include <cmath>

namespace velorin_render
{

namespace
{
using namespace tw::palette;

// With the margins below, both panels are 1400 - 90 - 200 = 1110 pixels wide. The lowest axis
// title ends at 990, so a smaller height means moving the panels in plotDecay too.
constexpr int width = 1400, height = 1000;
constexpr float left = 90.0f, right = 200.0f; // margins: axis labels, legend

juce::Colour bandColour(size_t index, size_t count)
{
    if (index == 0)
        return juce::Colour(cream);
    // Low bands violet, high bands amber, as the tail view's crest runs into its curve.
    const auto position = static_cast<float>(index - 1) / static_cast<float>(std::max<size_t>(1, count - 2));
    // With 8 bands, index 1 gives 0 and index 7 gives 6 / 6 = 1. When high bands are missing, the
    // colours spread over those that remain. The lower limit of 1 above avoids 0 / 0 with two
    // bands.
    return juce::Colour(sectionAccents[0]).interpolatedWith(juce::Colour(lightAmber), position);
}

juce::String bandName(double centre)
{
    if (centre == 0.0)
        return "all";
    return centre < 1000.0 ? juce::String(centre, 0) + " Hz" : juce::String(centre / 1000.0, 0) + " kHz";
}

void drawFrame(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour(juce::Colour(outline));
    g.drawRect(area, 1.0f);
}

// Uses the colour and font last set on `g`, so callers set both first.
void label(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> where, juce::Justification justification)
{
    g.drawText(text, where, justification, false);
}

void drawDecayCurves(juce::Graphics& g, const DecayReport& report, juce::Rectangle<float> plot)
{
    const auto& bands = report.channels.front().bands;
    const auto& whole = bands.front();
    // Time axis: until the whole-band curve falls below -90 dB, or the end.
    auto lastMs = whole.curve.size();
    // One curve point stands for one millisecond, so the index is the time. If the curve never
    // gets that low, its whole length is shown.
    for (size_t i = 0; i < whole.curve.size(); ++i)
        if (whole.curve[i] < -90.0f)
        {
            lastMs = i;
            break;
        }
    // A tenth is added on the right: a fall at 2000 ms gives 2.2 s. The minimum keeps the
    // divisions by `span` and the logarithm below valid for very short curves.
    const auto span = std::max(0.01, static_cast<double>(lastMs) / 1000.0 * 1.1);
    const auto x = [&](double seconds) { return plot.getX() + static_cast<float>(seconds / span) * plot.getWidth(); };
    // 0 dB lies on the top edge and -90 dB on the bottom; -45 dB falls halfway.
    const auto y = [&](double dB) { return plot.getY() + static_cast<float>(-dB / 90.0) * plot.getHeight(); };

    g.setFont(tw::monoFont(14.0f, false));
    for (int dB = 0; dB >= -90; dB -= 10)
    {
        g.setColour(juce::Colour(outline).withAlpha(0.6f));
        g.drawHorizontalLine(juce::roundToInt(y(dB)), plot.getX(), plot.getRight());
        g.setColour(juce::Colour(secondaryText));
        label(g, juce::String(dB), { plot.getX() - 50.0f, y(dB) - 8.0f, 44.0f, 16.0f }, juce::Justification::centredRight);
    }
    // The power of ten leaves between 4 and 40 ticks, and the next line thins them to 4 to 10
    // intervals. For 2.2 s the tick is 0.1, 22 of them are too many, and the step becomes 0.5 s.
    const auto tick = std::pow(10.0, std::floor(std::log10(span / 4.0)));
    const auto step = span / tick > 20.0 ? tick * 5.0 : span / tick > 8.0 ? tick * 2.0 : tick;
    for (double t = 0.0; t <= span; t += step)
    {
        g.setColour(juce::Colour(outline).withAlpha(0.6f));
        g.drawVerticalLine(juce::roundToInt(x(t)), plot.getY(), plot.getBottom());
        g.setColour(juce::Colour(secondaryText));
        label(g, juce::String(t, step < 1.0 ? 2 : 0), { x(t) - 30.0f, plot.getBottom() + 4.0f, 60.0f, 16.0f },
              juce::Justification::centred);
    }
    g.setFont(tw::archivoFont(15.0f));
    label(g, "time (s)", { plot.getCentreX() - 60.0f, plot.getBottom() + 22.0f, 120.0f, 18.0f }, juce::Justification::centred);
    label(g, "energy decay (dB)", { plot.getX() - 85.0f, plot.getY() - 24.0f, 200.0f, 18.0f }, juce::Justification::centredLeft);

    g.saveState();
    // Curves and fitted lines run past the panel's edges and are cut off here. The frame is drawn
    // after the state is restored, so it stays whole and lies on top.
    g.reduceClipRegion(plot.toNearestInt());
    // Drawn from last to first, so the whole-band curve ends up above the others.
    for (size_t b = bands.size(); b-- > 0;)
    {
        const auto& band = bands[b];
        const auto colour = bandColour(b, bands.size());
        juce::Path curve;
        // The limit repeats the extra tenth of `span` in whole milliseconds, so points far outside
        // the panel are not added.
        for (size_t i = 0; i < band.curve.size() && i <= lastMs * 11 / 10; ++i)
        {
            // Levels stop at -95 dB, just under the panel, so a curve leaves through the bottom
            // edge instead of plunging far below it.
            const juce::Point<float> point { x(static_cast<double>(i) / 1000.0), y(std::max(band.curve[i], -95.0f)) };
            i == 0 ? curve.startNewSubPath(point) : curve.lineTo(point);
        }
        g.setColour(colour.withAlpha(b == 0 ? 1.0f : 0.8f));
        g.strokePath(curve, juce::PathStrokeType(b == 0 ? 2.4f : 1.4f));

        if (band.t30.seconds)
        {
            // The fitted T30 line, from 0 dB to -60 dB of its extrapolation.
            juce::Path fit;
            // The time at which the line crosses 0 dB. The slope is below 0 whenever `seconds` is
            // set, so the division holds. Offset 6 and slope -30 give 0.2 s, and the line ends at
            // 2.2 s. A crossing before time 0 is cut to 0, where the line starts at its offset.
            const auto start = -band.t30.offset / band.t30.slope;
            fit.startNewSubPath(x(std::max(0.0, start)), y(band.t30.offset + band.t30.slope * std::max(0.0, start)));
            fit.lineTo(x(start + *band.t30.seconds), y(-60.0));
            juce::Path dashed;
            const float dashes[] = { 6.0f, 5.0f };
            // createDashedStroke produces the outlines of the dashes, so the result is filled and
            // not stroked.
            juce::PathStrokeType(1.0f).createDashedStroke(dashed, fit, dashes, 2);
            g.setColour(colour.withAlpha(0.7f));
            g.fillPath(dashed);
        }
    }
    g.restoreState();
    drawFrame(g, plot);

    // Legend: band, T30 (a star where the fit is not straight).
    auto legend = juce::Rectangle<float>(plot.getRight() + 20.0f, plot.getY(), right - 30.0f, 22.0f);
    g.setFont(tw::archivoFont(15.0f));
    g.setColour(juce::Colour(labelText));
    label(g, "band    T30", legend, juce::Justification::centredLeft);
    g.setFont(tw::monoFont(14.0f, false));
    for (size_t b = 0; b < bands.size(); ++b)
    {
        legend.translate(0.0f, 22.0f);
        g.setColour(bandColour(b, bands.size()));
        // A reduction by 9 at top and bottom leaves a bar 4 pixels high in the 22 pixel row.
        g.fillRect(legend.withWidth(14.0f).reduced(0.0f, 9.0f));
        const auto& t30 = bands[b].t30;
        const auto text = bandName(bands[b].centre).paddedRight(' ', 7)
                          + (t30.seconds ? juce::String(*t30.seconds, 2) + " s" + (t30.reliable ? "" : "*") : juce::String("-"));
        label(g, text, legend.withTrimmedLeft(22.0f), juce::Justification::centredLeft);
    }
}

void drawSpectrogram(juce::Graphics& g, const std::vector<std::vector<float>>& channels, double sampleRate,
                     juce::Rectangle<float> plot, double seconds)
{
    // The mean of all channels is shown, so content of opposite sign in two channels cancels.
    // Every channel must be at least as long as the first, whose length sets the loop.
    std::vector<float> mid(channels.front().size());
    for (size_t i = 0; i < mid.size(); ++i)
    {
        float sum = 0.0f;
        for (const auto& channel : channels)
            sum += channel[i];
        mid[i] = sum / static_cast<float>(channels.size());
    }
    mid.resize(std::min(mid.size(), static_cast<size_t>(seconds * sampleRate)));

    // Nothing exists above half the sample rate, so at 32 kHz the axis ends at 16 kHz and the 20
    // kHz label is dropped below.
    const auto top = std::min(20000.0, 0.5 * sampleRate);
    constexpr double bottom = 50.0;
    // The image is requested at the panel's pixel size, so it is drawn without scaling.
    const auto image = spectrogram(mid, sampleRate, bottom, top, juce::roundToInt(plot.getWidth()),
                                   juce::roundToInt(plot.getHeight()), true);
    g.drawImageAt(image, juce::roundToInt(plot.getX()), juce::roundToInt(plot.getY()));
    drawFrame(g, plot);

    g.setFont(tw::monoFont(14.0f, false));
    g.setColour(juce::Colour(secondaryText));
    for (const auto frequency : { 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 })
    {
        if (frequency > top)
            break;
        // Equal ratios take equal heights: with a top of 20 kHz, 1 kHz is a factor of 20 out of
        // 400 and sits exactly halfway. The limits must match those handed to spectrogram.
        const auto yy = plot.getBottom() - static_cast<float>(std::log(frequency / bottom) / std::log(top / bottom)) * plot.getHeight();
        label(g, frequency < 1000.0 ? juce::String(frequency, 0) : juce::String(frequency / 1000.0, 0) + "k",
              { plot.getX() - 50.0f, yy - 8.0f, 44.0f, 16.0f }, juce::Justification::centredRight);
    }
    // Steps grow with the length to keep labels apart: 10 s is marked every 2 s, 3 s every half
    // second.
    const auto step = seconds > 20.0 ? 5.0 : seconds > 8.0 ? 2.0 : seconds > 3.0 ? 1.0 : 0.5;
    for (double t = 0.0; t <= seconds; t += step)
        label(g, juce::String(t, step < 1.0 ? 1 : 0),
              { plot.getX() + static_cast<float>(t / seconds) * plot.getWidth() - 30.0f, plot.getBottom() + 4.0f, 60.0f, 16.0f },
              juce::Justification::centred);
    g.setFont(tw::archivoFont(15.0f));
    label(g, "time (s)", { plot.getCentreX() - 60.0f, plot.getBottom() + 22.0f, 120.0f, 18.0f }, juce::Justification::centred);
    label(g, "output spectrum (Hz), 90 dB below its loudest", { plot.getX() - 85.0f, plot.getY() - 24.0f, 300.0f, 18.0f },
          juce::Justification::centredLeft);
}
} // namespace

juce::Image plotDecay(const DecayReport& report, const std::vector<std::vector<float>>& channels, const juce::String& title)
{
    juce::Image image(juce::Image::RGB, width, height, true);
    juce::Graphics g(image);
    g.setGradientFill(juce::ColourGradient(juce::Colour(tailPanelTop), 0.0f, 0.0f, juce::Colour(panelBottom), 0.0f,
                                           static_cast<float>(height), false));
    g.fillAll();

    g.setColour(juce::Colour(cream));
    g.setFont(tw::soraFont(24.0f, 2));
    g.drawText("Velorin  " + title, juce::Rectangle<float>(left, 14.0f, width - left - right, 30.0f),
               juce::Justification::centredLeft, true);

    const auto curves = juce::Rectangle<float>(left, 80.0f, width - left - right, 420.0f);
    const auto spectrum = juce::Rectangle<float>(left, 590.0f, width - left - right, 360.0f);
    // The drawing functions call front() on the channels and on the bands, which is undefined for
    // an empty vector. A silent first channel has no bands and ends here with the title and a
    // note.
    if (report.channels.empty() || report.channels.front().bands.empty())
    {
        g.setFont(tw::archivoFont(20.0f));
        g.setColour(juce::Colour(secondaryText));
        g.drawText("silent: no decay to draw", curves, juce::Justification::centred);
        return image;
    }
    drawDecayCurves(g, report, curves);
    const auto seconds = static_cast<double>(channels.front().size()) / report.sampleRate;
    drawSpectrogram(g, channels, report.sampleRate, spectrum, seconds);
    return image;
}

} // namespace velorin_render
