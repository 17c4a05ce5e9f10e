// A picture of a signal's spectrum over time: time left to right, frequency bottom to top (on a
// linear or a logarithmic scale), level as colour over a 90 dB range, violet to amber to cream.
// Drawn by velorin-render's plots and by the tests that look at what they heard.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace velorin_render
{

juce::Image spectrogram(const std::vector<float>& signal, double sampleRate, double minFrequency, double maxFrequency,
                        int width, int height, bool logarithmic);

// Writes the image as a PNG; false when the file cannot be written.
bool writePng(const juce::Image& image, const juce::File& file);

} // namespace velorin_render
