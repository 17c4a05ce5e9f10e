// A picture of a signal's spectrum over time, for looking at what a test heard: time left to
// right, frequency bottom to top on a linear scale, level as brightness over a 90 dB range.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace test
{

juce::Image spectrogram(const std::vector<float>& signal, double sampleRate, double maxFrequency, int width, int height);

// Writes the image as a PNG; false when the file cannot be written.
bool writePng(const juce::Image& image, const juce::File& file);

} // namespace test
