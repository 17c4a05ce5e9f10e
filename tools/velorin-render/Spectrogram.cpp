/*
 * Computes a short-time spectrum of a signal and paints it as an image, with a PNG writer beside
 * it. Each pixel column gets one windowed frame, transformed in place, from which every row reads
 * a single frequency bin. Levels in decibels are collected for the whole picture before any pixel
 * is coloured, because the colour scale hangs on the loudest one. One frame buffer serves all
 * columns and is refilled completely before each transform.
 */
#include "Spectrogram.h"

#include "FileWriting.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace velorin_render
{

namespace
{
constexpr int fftOrder = 11;
constexpr int fftSize = 1 << fftOrder;

// In-place radix-2 transform of fftSize points.
void transform(std::vector<std::complex<double>>& x)
{
    // Bit-reversal reordering, which the butterflies below rely on. j counts upwards with its bits
    // mirrored: i = 1, 2, 3 gives j = 1024, 512, 1536. Swapping only when i < j keeps a pair from
    // being swapped back.
    for (int i = 1, j = 0; i < fftSize; ++i)
    {
        int bit = fftSize >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[static_cast<size_t>(i)], x[static_cast<size_t>(j)]);
    }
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
                // odd is written first because even must still hold its old value here.
                odd = even - t;
                even += t;
                w *= step;
            }
        }
    }
}

juce::Colour heat(float level) // 0..1
{
    const juce::Colour violet(0xFFA596D6), amber(0xFFC9783F), cream(0xFFF3E7D8), black(0xFF0C0D10);
    if (level < 0.5f)
        return black.interpolatedWith(violet, level * 2.0f);
    if (level < 0.85f)
        return violet.interpolatedWith(amber, (level - 0.5f) / 0.35f);
    return amber.interpolatedWith(cream, (level - 0.85f) / 0.15f);
}
} // namespace

juce::Image spectrogram(const std::vector<float>& signal, double sampleRate, double minFrequency, double maxFrequency,
                        int width, int height, bool logarithmic)
{
    juce::Image image(juce::Image::RGB, width, height, true);
    // Row 0 is the top and maps to maxFrequency. The logarithmic scale needs minFrequency above
    // zero. At 48000 Hz, 1000 Hz gives 42.67 and so bin 43; the clamp keeps out bin 0 and the
    // Nyquist bin.
    const auto binOf = [&](int row)
    {
        const auto position = static_cast<double>(height - 1 - row) / std::max(1, height - 1);
        const auto frequency = logarithmic ? minFrequency * std::pow(maxFrequency / minFrequency, position)
                                           : minFrequency + (maxFrequency - minFrequency) * position;
        return std::clamp(static_cast<int>(std::round(frequency / sampleRate * fftSize)), 1, fftSize / 2 - 1);
    };
    std::vector<std::complex<double>> frame(fftSize);
    // Signed arithmetic, so a signal shorter than a frame yields 1 instead of wrapping; every
    // column then starts at 0 and the frame is padded with zeros.
    const auto span = std::max<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(signal.size()) - fftSize);

    // Levels first, so the picture spans the 90 dB below the loudest of them.
    std::vector<float> levels(static_cast<size_t>(width * height));
    auto loudest = -240.0f;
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
            // A full-scale sine centred on a bin peaks at fftSize / 2, halved again by the Hann
            // window, so this divisor puts it at 0 dB.
            const auto magnitude = std::abs(frame[static_cast<size_t>(binOf(row))]) / (fftSize / 4.0);
            const auto level = static_cast<float>(20.0 * std::log10(std::max(magnitude, 1.0e-12)));
            levels[static_cast<size_t>(row * width + column)] = level;
            loudest = std::max(loudest, level);
        }
    }
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            const auto level = levels[static_cast<size_t>(row * width + column)];
            // A level 45 dB below the loudest becomes 0.5, which is pure violet.
            image.setPixelAt(column, row, heat(std::clamp((level - loudest + 90.0f) / 90.0f, 0.0f, 1.0f)));
        }
    return image;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream bytes;
    // Encoding goes to memory first, so a failed encode never reaches writeWhole.
    return juce::PNGImageFormat().writeImageToStream(image, bytes) && writeWhole(file, bytes.getData(), bytes.getDataSize());
}

} // namespace velorin_render
