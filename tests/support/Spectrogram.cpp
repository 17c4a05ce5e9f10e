/*
 * Draws a spectrogram with its own FFT. For each pixel column it takes a Hann-windowed frame of
 * the signal, transforms it, and turns the magnitude of one bin per row into a colour. Frames are
 * spread evenly from the start of the signal, so they overlap or leave gaps depending on the
 * signal length and the image width.
 */
#include "Spectrogram.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace test
{

namespace
{
constexpr int fftOrder = 11;
constexpr int fftSize = 1 << fftOrder;

// In-place radix-2 transform of fftSize points.
void transform(std::vector<std::complex<double>>& x)
{
    // Bit-reversal reordering: j counts with its bits mirrored, so i = 1 pairs with 1024 and i = 2
    // with 512. Testing i < j swaps each pair once; without it the second visit would undo the
    // first.
    for (int i = 1, j = 0; i < fftSize; ++i)
    {
        int bit = fftSize >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[static_cast<size_t>(i)], x[static_cast<size_t>(j)]);
    }
    // Merges transforms of half the length into longer ones, from pairs up to the full frame. It
    // relies on the reordered input above.
    for (int length = 2; length <= fftSize; length <<= 1)
    {
        const auto step = std::polar(1.0, -2.0 * std::numbers::pi / length);
        for (int start = 0; start < fftSize; start += length)
        {
            std::complex<double> w = 1.0;
            for (int k = 0; k < length / 2; ++k)
            {
                auto& even = x[static_cast<size_t>(start + k)];
                auto& odd = x[static_cast<size_t>(start + k + length / 2)];
                const auto t = w * odd;
                // odd must be written first, as it needs the old value of even.
                odd = even - t;
                even += t;
                w *= step;
            }
        }
    }
}

juce::Colour heat(float level) // 0..1
{
    // Hue runs from blue at 0 to red at 1. The square root lifts quiet parts: a level of 0.25
    // already has half brightness.
    return juce::Colour::fromHSV(0.7f - 0.7f * level, 0.9f, std::sqrt(level), 1.0f);
}
} // namespace

juce::Image spectrogram(const std::vector<float>& signal, double sampleRate, double maxFrequency, int width, int height)
{
    juce::Image image(juce::Image::RGB, width, height, true);
    // The bin at the top of the picture: 12000 Hz at a 48000 Hz sample rate gives 0.25 * 2048 =
    // 512.
    const auto bins = static_cast<int>(maxFrequency / sampleRate * fftSize);
    std::vector<std::complex<double>> frame(fftSize);
    // A signal no longer than one frame gets a span of 1, so every column starts at 0 and the
    // missing samples are read as zero below.
    const auto span = std::max<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(signal.size()) - fftSize);

    for (int column = 0; column < width; ++column)
    {
        const auto start = span * column / width;
        for (int i = 0; i < fftSize; ++i)
        {
            const auto index = static_cast<size_t>(start + i);
            const auto window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / fftSize);
            frame[static_cast<size_t>(i)] = index < signal.size() ? window * signal[index] : 0.0;
        }
        transform(frame);
        for (int row = 0; row < height; ++row)
        {
            // Rows count downwards, so the bottom row shows bin 1, leaving out DC, and the top row
            // shows the last bin. The max avoids dividing by zero for a picture one row high.
            const auto bin = 1 + (bins - 1) * (height - 1 - row) / std::max(1, height - 1);
            // A full-scale sine centred on a bin peaks at fftSize / 4 under a Hann window, so this
            // scales it to 1, or 0 dB.
            const auto magnitude = std::abs(frame[static_cast<size_t>(bin)]) / (fftSize / 4.0);
            const auto db = 20.0 * std::log10(std::max(magnitude, 1.0e-12));
            // Maps -90..0 dB to 0..1: -45 dB gives 0.5, and levels outside the range are clamped.
            image.setPixelAt(column, row, heat(static_cast<float>(std::clamp((db + 90.0) / 90.0, 0.0, 1.0))));
        }
    }
    return image;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream(file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream(image, stream);
}

} // namespace test
