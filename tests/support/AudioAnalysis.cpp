/*
 * Measures test signals: level, spectral energy, roughness, likeness of two channels and the slope
 * of a fitted line. The functions keep no state and sum in double, so that long signals lose
 * little precision.
 */
#include "AudioAnalysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <complex>

namespace test
{

float peak(const std::vector<float>& signal, size_t from, size_t to)
{
    float result = 0.0f;
    for (size_t i = from; i < std::min(to, signal.size()); ++i)
        result = std::max(result, std::abs(signal[i]));
    return result;
}

// to is cut to the signal's end; an empty range gives 0 instead of a division by zero.
double rms(const std::vector<float>& signal, size_t from, size_t to)
{
    to = std::min(to, signal.size());
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(signal[i]) * signal[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// The floor keeps silence finite, at -600 dB.
double decibels(double amplitude)
{
    return 20.0 * std::log10(std::max(amplitude, 1.0e-30));
}

// Least-squares fit. y needs at least as many entries as x, and x two different values, or the
// divisor is zero.
double slope(const std::vector<double>& x, const std::vector<double>& y)
{
    const auto n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// Sums the power of a Hann-windowed Fourier transform over the bins around frequency. At 48 kHz,
// length 4800 gives 10 Hz bins, so 1000 Hz with bandwidth 25 covers bins 97 to 103. The sum is not
// scaled by length, so compare equal lengths. from + length must lie within the signal.
double bandEnergy(const std::vector<float>& signal, size_t from, size_t length, double sampleRate, double frequency,
                  double bandwidth)
{
    const double resolution = sampleRate / static_cast<double>(length);
    const auto first = static_cast<long>(std::floor((frequency - bandwidth) / resolution));
    const auto last = static_cast<long>(std::ceil((frequency + bandwidth) / resolution));
    double energy = 0.0;
    // Starts at bin 1 to leave out the constant offset's own bin.
    for (long bin = std::max(first, 1L); bin <= last; ++bin)
    {
        std::complex<double> sum;
        for (size_t i = 0; i < length; ++i)
        {
            const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(length));
            const double angle = -2.0 * std::numbers::pi * static_cast<double>(bin) * static_cast<double>(i) / static_cast<double>(length);
            sum += window * signal[from + i] * std::polar(1.0, angle);
        }
        energy += std::norm(sum);
    }
    return energy;
}

// Energy of the second difference relative to the signal's, in decibels. Samples alternating
// between 1 and -1 give differences of 4, so 16 times the energy or about 12 dB; smooth signals
// score far lower.
double roughness(const std::vector<float>& signal, size_t from, size_t to)
{
    to = std::min(to, signal.size() - 1);
    double change = 0.0, level = 0.0;
    for (size_t i = std::max<size_t>(from, 1); i < to; ++i)
    {
        const double second = static_cast<double>(signal[i + 1]) - 2.0 * signal[i] + signal[i - 1];
        change += second * second;
        level += static_cast<double>(signal[i]) * signal[i];
    }
    return 10.0 * std::log10(std::max(change, 1.0e-300) / std::max(level, 1.0e-300));
}

// 1 for equal signals, -1 for inverted ones. Means are not removed, and the tiny term makes
// silence give 0.
double correlation(const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to)
{
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = from; i < std::min({ to, a.size(), b.size() }); ++i)
    {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb + 1.0e-300);
}

} // namespace test
