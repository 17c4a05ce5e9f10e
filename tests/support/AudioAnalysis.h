// Numbers a test can listen with: levels, decay slopes, spectra, correlation.
#pragma once

#include <cstddef>
#include <vector>

namespace test
{

float peak(const std::vector<float>& signal, std::size_t from = 0, std::size_t to = static_cast<std::size_t>(-1));
double rms(const std::vector<float>& signal, std::size_t from = 0, std::size_t to = static_cast<std::size_t>(-1));
double decibels(double amplitude);

// Least-squares slope of y over x.
double slope(const std::vector<double>& x, const std::vector<double>& y);

// Energy of the signal within +-bandwidth Hz of `frequency` (a Hann-windowed DFT of the range).
double bandEnergy(const std::vector<float>& signal, std::size_t from, std::size_t length, double sampleRate, double frequency,
                  double bandwidth);

// Level of the signal's second difference against the signal's own level over [from, to), in dB:
// rises with clicks, zipper noise and harsh high-frequency content. A 440 Hz sine at 48 kHz gives
// about -50 dB.
double roughness(const std::vector<float>& signal, std::size_t from, std::size_t to);

double correlation(const std::vector<float>& a, const std::vector<float>& b, std::size_t from, std::size_t to);

} // namespace test
