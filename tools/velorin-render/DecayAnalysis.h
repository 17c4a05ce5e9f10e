// What a render did, measured the way acousticians measure a room: per channel and per octave
// band (125 Hz to 8 kHz, and the whole band), the Schroeder backward-integrated energy decay and
// the reverberation times read from it (EDT from 0 to -10 dB, T20 from -5 to -25 dB, T30 from -5
// to -35 dB, each a least-squares line extrapolated to 60 dB, with the line's correlation so a
// curved decay is marked), plus peak, RMS, DC offset, how long the tail takes to fall below -60
// and -90 dBFS, and how alike the two channels' tails are. Pure computation; no plug-in involved.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace velorin_render
{

// A reverberation time read from one stretch of a decay curve.
struct DecayFit
{
    std::optional<double> seconds; // none when the curve never falls through the whole stretch
    double correlation = 0.0;      // of the line with the curve: -1 is a perfectly straight decay
    double slope = 0.0, offset = 0.0; // the line, in dB per second and dB at time 0
    bool reliable = false;         // a straight fit (correlation within -0.995) over a full stretch
};

struct BandDecay
{
    double centre = 0.0; // Hz; 0 for the whole band
    DecayFit edt, t20, t30;
    std::vector<float> curve; // the decay curve in dB, one point per millisecond (0 dB at the start)
};

struct ChannelReport
{
    double peak = 0.0, rms = 0.0, dc = 0.0; // full scale 1
    std::optional<double> below60, below90; // seconds after the start until the tail stays below
    std::vector<BandDecay> bands;           // whole band first, then 125 Hz to 8 kHz
    bool silent = true;
};

struct DecayReport
{
    double sampleRate = 48000.0;
    std::vector<ChannelReport> channels;
    std::optional<double> tailCorrelation; // of left and right, from 50 ms after the peak to -60 dB
};

constexpr double octaveCentres[] = { 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0 };

DecayReport analyseDecay(const std::vector<std::vector<float>>& channels, double sampleRate);

// The decay of one signal, from its first sample to its end.
BandDecay decayOf(const std::vector<float>& signal, double sampleRate, double centre);

// The signal filtered to one octave band (fourth-order Butterworth high and low pass at the band
// edges); empty when the band reaches above 0.45 of the sample rate.
std::vector<float> octaveBand(const std::vector<float>& signal, double sampleRate, double centre);

juce::String formatTable(const DecayReport& report);
juce::var toJson(const DecayReport& report);

} // namespace velorin_render
