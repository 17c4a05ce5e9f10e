/*
 * Measures how each channel of a render dies away and writes the result as a text table or JSON.
 * analyseDecay takes the level figures from the samples, then passes the whole signal and each
 * octave band to decayOf, which builds one backward energy curve and fits three lines to it. Bands
 * that octaveBand cannot filter at this sample rate are left out, so readers must go by a band's
 * centre and not by its index. The tail correlation comes last, because it needs the peak position
 * and the fall times of all channels. The functions share no state.
 */
#include "DecayAnalysis.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velorin_render
{

namespace
{
// A finite floor in place of the logarithm of zero, far below every level the fits look for.
constexpr double silentDecibels = -300.0;

double decibels(double energyRatio)
{
    // The factor is 10 and not 20 because the input is already energy: a ratio of 0.001 gives -30
    // dB.
    return energyRatio > 0.0 ? 10.0 * std::log10(energyRatio) : silentDecibels;
}

// Energy from each sample to the end, the Schroeder integral, as dB of the whole.
std::vector<double> backwardIntegral(const std::vector<float>& signal)
{
    std::vector<double> curve(signal.size());
    double sum = 0.0;
    // The index is unsigned, so it is tested before it is lowered; an empty signal skips the loop
    // and gives an empty curve.
    for (auto i = signal.size(); i-- > 0;)
    {
        sum += static_cast<double>(signal[i]) * signal[i];
        curve[i] = sum;
    }
    const auto total = sum;
    // Division by the total puts the start at 0 dB, and the curve can only fall from there. Two
    // equal samples give energies 2 and 1, so 0 and about -3 dB. A silent signal has no total and
    // gets the floor throughout.
    for (auto& value : curve)
        value = total > 0.0 ? decibels(value / total) : silentDecibels;
    return curve;
}

// The least-squares line through the curve where it lies between `upper` and `lower` dB, from
// the first sample below `upper` (or `first`) to the first below `lower`.
DecayFit fitBetween(const std::vector<double>& curve, double sampleRate, size_t first, double upper, double lower)
{
    DecayFit fit;
    auto begin = first;
    while (begin < curve.size() && curve[begin] > upper)
        ++begin;
    auto end = begin;
    while (end < curve.size() && curve[end] > lower)
        ++end;
    // A curve that ends before it reaches `lower`, or a stretch of fewer than three samples,
    // returns the default fit with no time and `reliable` false.
    if (end >= curve.size() || end <= begin + 1)
        return fit;

    // Long stretches are thinned to bound the work: 48000 samples give a step of 12 and 4001
    // points, while anything under 8000 samples is used in full.
    const auto step = std::max<size_t>(1, (end - begin) / 4000);
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (auto i = begin; i <= end; i += step)
    {
        const auto x = static_cast<double>(i) / sampleRate;
        const auto y = curve[i];
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
    }
    // Both spreads are n squared times the true variance. The factor cancels in the slope and in
    // the correlation, so it is never divided out.
    const auto varianceX = n * sxx - sx * sx;
    const auto varianceY = n * syy - sy * sy;
    if (varianceX <= 0.0)
        return fit;

    fit.slope = (n * sxy - sx * sy) / varianceX;
    fit.offset = (sy - fit.slope * sx) / n;
    fit.correlation = varianceY > 0.0 ? (n * sxy - sx * sy) / std::sqrt(varianceX * varianceY) : 0.0;
    // Only a falling line has a decay time: -30 dB per second gives 60 / 30 = 2 s. A flat or
    // rising one leaves `seconds` empty, and that also keeps `reliable` false.
    if (fit.slope < 0.0)
        fit.seconds = -60.0 / fit.slope;
    // A falling line correlates negatively, so straighter means closer to -1. The point count
    // keeps a handful of samples from passing as a straight decay.
    fit.reliable = fit.seconds.has_value() && fit.correlation <= -0.995 && n >= 10;
    return fit;
}

// Time from the start until the signal's 10 ms RMS stays below `decibelsFS`; none when it is
// still above at the end.
std::optional<double> timeBelow(const std::vector<float>& signal, double sampleRate, double decibelsFS)
{
    const auto window = std::max<size_t>(1, static_cast<size_t>(0.01 * sampleRate));
    // Comparing mean squares avoids a root per window; -60 dBFS becomes 0.000001.
    const auto threshold = std::pow(10.0, decibelsFS / 10.0); // on mean square
    size_t lastLoud = 0;
    bool loud = false;
    for (size_t start = 0; start < signal.size(); start += window)
    {
        const auto end = std::min(signal.size(), start + window);
        double sum = 0.0;
        for (auto i = start; i < end; ++i)
            sum += static_cast<double>(signal[i]) * signal[i];
        // The last window may be short, so the sum is divided by its own length.
        if (sum / static_cast<double>(end - start) >= threshold)
        {
            // Taking the window's end makes the answer a whole number of windows: if the last loud
            // one covers samples 960 to 1440 at 48 kHz, the result is 0.03 s. A quiet gap before
            // it does not count, since later loud windows overwrite the value.
            lastLoud = end;
            loud = true;
        }
    }
    // A loud final window means the fall was never seen. A signal that was never loud gives 0
    // instead, so the two cases stay apart.
    if (loud && lastLoud >= signal.size())
        return std::nullopt;
    return loud ? static_cast<double>(lastLoud) / sampleRate : 0.0;
}

std::optional<double> correlationOf(const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to)
{
    double ab = 0, aa = 0, bb = 0;
    // An empty range leaves both energies at 0 and ends in no result. The means are not
    // subtracted: equal signals give 1 and inverted ones -1.
    for (auto i = from; i < std::min({ to, a.size(), b.size() }); ++i)
    {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    if (aa <= 0.0 || bb <= 0.0)
        return std::nullopt;
    return ab / std::sqrt(aa * bb);
}

juce::String secondsText(const std::optional<double>& seconds, bool reliable = true)
{
    if (!seconds)
        return "-";
    // The last character is a space or a star, so marked and unmarked times take the same width:
    // "2.000 " and "2.000*".
    return juce::String(*seconds, *seconds < 10.0 ? 3 : 2) + (reliable ? " " : "*");
}

juce::var fitJson(const DecayFit& fit)
{
    // juce::var holds the object by reference count, so the plain `new` needs no delete.
    auto* object = new juce::DynamicObject();
    object->setProperty("seconds", fit.seconds ? juce::var(*fit.seconds) : juce::var());
    object->setProperty("correlation", fit.correlation);
    object->setProperty("reliable", fit.reliable);
    return object;
}

juce::var optionalJson(const std::optional<double>& value)
{
    return value ? juce::var(*value) : juce::var();
}
} // namespace

std::vector<float> octaveBand(const std::vector<float>& signal, double sampleRate, double centre)
{
    // The edges lie half an octave either side of the centre: 1000 Hz gives about 707 and 1414 Hz.
    // For 8000 Hz the upper edge is about 11314 Hz, which fits at 48 kHz (limit 21600) but not at
    // 22.05 kHz.
    const auto low = centre / std::sqrt(2.0), high = centre * std::sqrt(2.0);
    if (high >= 0.45 * sampleRate)
        return {};

    // Two filters in series at each edge double the steepness of one. Each stage keeps its own
    // history, so one object cannot serve twice.
    juce::IIRFilter stages[4];
    stages[0].setCoefficients(juce::IIRCoefficients::makeHighPass(sampleRate, low));
    stages[1].setCoefficients(juce::IIRCoefficients::makeHighPass(sampleRate, low));
    stages[2].setCoefficients(juce::IIRCoefficients::makeLowPass(sampleRate, high));
    stages[3].setCoefficients(juce::IIRCoefficients::makeLowPass(sampleRate, high));
    auto band = signal;
    for (auto& stage : stages)
        stage.processSamples(band.data(), static_cast<int>(band.size()));
    return band;
}

BandDecay decayOf(const std::vector<float>& signal, double sampleRate, double centre)
{
    BandDecay band;
    band.centre = centre;
    const auto curve = backwardIntegral(signal);
    const auto perMillisecond = std::max<size_t>(1, static_cast<size_t>(sampleRate / 1000.0));
    // The stored curve is a thinned copy with a floor of -200 dB, meant for drawing; the fits
    // below use every sample of the full curve.
    for (size_t i = 0; i < curve.size(); i += perMillisecond)
        band.curve.push_back(static_cast<float>(std::max(curve[i], -200.0)));

    // The decay starts with the first sound, not with a pre-delay's silence.
    size_t arrival = 0;
    while (arrival < signal.size() && signal[arrival] == 0.0f)
        ++arrival;
    // EDT depends on `arrival`: the curve stays at exactly 0 dB through leading silence, and a fit
    // from sample 0 would take in that flat stretch and come out too long. The other two start at
    // -5 dB, past it anyway.
    band.edt = fitBetween(curve, sampleRate, arrival, 0.0, -10.0);
    band.t20 = fitBetween(curve, sampleRate, arrival, -5.0, -25.0);
    band.t30 = fitBetween(curve, sampleRate, arrival, -5.0, -35.0);
    return band;
}

DecayReport analyseDecay(const std::vector<std::vector<float>>& channels, double sampleRate)
{
    DecayReport report;
    report.sampleRate = sampleRate;
    size_t peakAt = 0;
    float loudest = 0.0f;

    for (const auto& signal : channels)
    {
        ChannelReport channel;
        double sum = 0.0, squares = 0.0;
        for (size_t i = 0; i < signal.size(); ++i)
        {
            const auto magnitude = std::abs(signal[i]);
            channel.peak = std::max(channel.peak, static_cast<double>(magnitude));
            // The peak position is shared by all channels, and the first of equal peaks keeps it.
            if (magnitude > loudest)
            {
                loudest = magnitude;
                peakAt = i;
            }
            sum += signal[i];
            squares += static_cast<double>(signal[i]) * signal[i];
        }
        // An empty channel divides by 1 and reports zeros.
        const auto length = std::max<double>(1.0, static_cast<double>(signal.size()));
        channel.rms = std::sqrt(squares / length);
        channel.dc = sum / length;
        channel.silent = channel.peak == 0.0;
        channel.below60 = timeBelow(signal, sampleRate, -60.0);
        channel.below90 = timeBelow(signal, sampleRate, -90.0);

        if (!channel.silent)
        {
            // Centre 0 marks the unfiltered signal. It must stay first, because the plot takes the
            // first entry as the whole band.
            channel.bands.push_back(decayOf(signal, sampleRate, 0.0));
            for (const auto centre : octaveCentres)
                if (const auto band = octaveBand(signal, sampleRate, centre); !band.empty())
                    channel.bands.push_back(decayOf(band, sampleRate, centre));
        }
        report.channels.push_back(std::move(channel));
    }

    if (channels.size() >= 2 && !report.channels[0].silent && !report.channels[1].silent)
    {
        // The first 50 ms after the peak, 2400 samples at 48 kHz, are skipped. The range ends
        // where the earliest channel falls below -60 dBFS; a channel that never does sets no
        // limit.
        const auto from = peakAt + static_cast<size_t>(0.05 * sampleRate);
        auto to = channels[0].size();
        for (const auto& channel : report.channels)
            if (channel.below60)
                to = std::min(to, static_cast<size_t>(*channel.below60 * sampleRate));
        report.tailCorrelation = correlationOf(channels[0], channels[1], from, to);
    }
    return report;
}

juce::String formatTable(const DecayReport& report)
{
    juce::String text;
    const char* names[] = { "left", "right" };
    for (size_t c = 0; c < report.channels.size(); ++c)
    {
        const auto& channel = report.channels[c];
        // Peak and RMS are amplitudes and are shown no lower than -200 dB. Two names exist, so a
        // third channel onwards is called "channel".
        text << (c < 2 ? names[c] : "channel") << ": peak " << juce::String(juce::Decibels::gainToDecibels(channel.peak, -200.0), 2)
             << " dBFS, RMS " << juce::String(juce::Decibels::gainToDecibels(channel.rms, -200.0), 2) << " dBFS, DC "
             << juce::String(channel.dc, 7) << ", below -60 dBFS after " << secondsText(channel.below60)
             << "s, below -90 dBFS after " << secondsText(channel.below90) << "s\n";
        if (channel.silent)
        {
            text << "  silent: no decay to measure\n";
            continue;
        }
        text << "  band       EDT s     T20 s     T30 s     r(T30)\n";
        for (const auto& band : channel.bands)
        {
            const auto name = band.centre == 0.0 ? juce::String("all")
                                                 : band.centre < 1000.0 ? juce::String(band.centre, 0) + " Hz"
                                                                        : juce::String(band.centre / 1000.0, 0) + " kHz";
            // The paddings follow the header line above, so change them together. Without a T30
            // fit the last column shows the default correlation, 0.
            text << "  " << name.paddedRight(' ', 9) << secondsText(band.edt.seconds, band.edt.reliable).paddedLeft(' ', 8)
                 << secondsText(band.t20.seconds, band.t20.reliable).paddedLeft(' ', 10)
                 << secondsText(band.t30.seconds, band.t30.reliable).paddedLeft(' ', 10)
                 << juce::String(band.t30.correlation, 4).paddedLeft(' ', 11) << "\n";
        }
    }
    text << "tail correlation of left and right: "
         << (report.tailCorrelation ? juce::String(*report.tailCorrelation, 3) : juce::String("-")) << "\n"
         << "(* a fit that is not straight (correlation above -0.995); - nothing to measure)\n";
    return text;
}

juce::var toJson(const DecayReport& report)
{
    auto* root = new juce::DynamicObject();
    root->setProperty("sampleRate", report.sampleRate);
    root->setProperty("tailCorrelation", optionalJson(report.tailCorrelation));
    juce::Array<juce::var> channels;
    for (const auto& channel : report.channels)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("peak", channel.peak);
        object->setProperty("rms", channel.rms);
        object->setProperty("dc", channel.dc);
        object->setProperty("silent", channel.silent);
        // A time that was not found is written as null, which keeps it apart from a real 0. Levels
        // stay linear here, unlike in the table, and the curves are not written.
        object->setProperty("secondsToMinus60dBFS", optionalJson(channel.below60));
        object->setProperty("secondsToMinus90dBFS", optionalJson(channel.below90));
        juce::Array<juce::var> bands;
        for (const auto& band : channel.bands)
        {
            auto* entry = new juce::DynamicObject();
            entry->setProperty("centre", band.centre);
            entry->setProperty("edt", fitJson(band.edt));
            entry->setProperty("t20", fitJson(band.t20));
            entry->setProperty("t30", fitJson(band.t30));
            bands.add(entry);
        }
        object->setProperty("bands", bands);
        channels.add(object);
    }
    root->setProperty("channels", channels);
    return root;
}

} // namespace velorin_render
