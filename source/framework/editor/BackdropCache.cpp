#include "BackdropCache.h"

#include "BinaryData.h"

#include <algorithm>
#include <cmath>

namespace ambient
{

namespace
{
// Where output index i samples the source, as JUCE's image drawing samples it: pixel centres
// mapped onto pixel centres, in 1/256 of a source pixel, clamped to the source's edge pixels.
struct Tap
{
    int first, second, weight; // the two source indices and the second one's weight (0 ... 256)
};

std::vector<Tap> tapsFor(int sourceSize, int size)
{
    std::vector<Tap> taps(static_cast<size_t>(size));
    const auto ratio = static_cast<double>(sourceSize) / size;
    for (int i = 0; i < size; ++i)
    {
        const auto position = juce::jlimit(0.0, sourceSize - 1.0, (i + 0.5) * ratio - 0.5);
        const auto whole = static_cast<int>(position);
        taps[static_cast<size_t>(i)] = { whole, std::min(whole + 1, sourceSize - 1),
                                         juce::roundToInt((position - whole) * 256.0) };
    }
    return taps;
}
} // namespace

// Bilinear, as JUCE draws an image at medium or high quality (the same weights, to 1/256), but
// a row at a time: the two source rows are blended once into a row of the source's width, then
// each output pixel blends two of its neighbours. Several times faster than drawing the image
// through a transform, which opening the editor at a large size pays for once per size.
juce::Image BackdropCache::rescaled(const juce::Image& source, int width, int height)
{
    const juce::Image::BitmapData from(source, juce::Image::BitmapData::readOnly);
    juce::Image image(source.getFormat(), width, height, false);
    const juce::Image::BitmapData to(image, juce::Image::BitmapData::writeOnly);
    const auto channels = from.pixelStride; // RGB or ARGB bytes, blended alike
    const auto columns = tapsFor(from.width, width), rows = tapsFor(from.height, height);
    std::vector<int> blendedRow(static_cast<size_t>(from.width * channels));

    for (int y = 0; y < height; ++y)
    {
        const auto& row = rows[static_cast<size_t>(y)];
        const auto* upper = from.getLinePointer(row.first);
        const auto* lower = from.getLinePointer(row.second);
        for (size_t i = 0; i < blendedRow.size(); ++i)
            blendedRow[i] = upper[i] * (256 - row.weight) + lower[i] * row.weight;

        auto* out = to.getLinePointer(y);
        for (const auto& column : columns)
        {
            const auto* left = &blendedRow[static_cast<size_t>(column.first * channels)];
            const auto* right = &blendedRow[static_cast<size_t>(column.second * channels)];
            for (int c = 0; c < channels; ++c)
                *out++ = static_cast<juce::uint8>((left[c] * (256 - column.weight) + right[c] * column.weight + 32768) >> 16);
        }
    }
    return image;
}

BackdropCache::BackdropCache(ResourceReader readerToUse) : reader(std::move(readerToUse)) {}

BackdropCache& BackdropCache::shared()
{
    static BackdropCache cache { readEmbedded };
    return cache;
}

juce::MemoryBlock BackdropCache::readEmbedded(const juce::String& name)
{
    int size = 0;
    if (const auto* data = BinaryData::getNamedResource(name.toRawUTF8(), size); data != nullptr && size > 0)
        return { data, static_cast<size_t>(size) };
    return {};
}

const juce::Image& BackdropCache::decoded(const juce::String& name)
{
    if (const auto found = sources.find(name); found != sources.end())
        return found->second;

    ++decodes;
    juce::Image image;
    const auto bytes = reader != nullptr ? reader(name) : juce::MemoryBlock();
    if (bytes.getSize() >= 5)
        image = juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
    return sources.emplace(name, image).first->second;
}

bool BackdropCache::holds(const juce::String& name, int pixelWidth, int pixelHeight) const
{
    for (const auto& entry : entries)
        if (entry.name == name && entry.width == pixelWidth && entry.height == pixelHeight)
            return true;
    return false;
}

size_t BackdropCache::getBytes() const
{
    size_t bytes = 0;
    for (const auto& entry : entries)
        if (entry.image.isValid())
        {
            const juce::Image::BitmapData pixels(entry.image, juce::Image::BitmapData::readOnly);
            bytes += static_cast<size_t>(pixels.lineStride) * static_cast<size_t>(pixels.height);
        }
    return bytes;
}

juce::Image BackdropCache::get(const juce::String& name, int pixelWidth, int pixelHeight)
{
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        if (entry->name == name && entry->width == pixelWidth && entry->height == pixelHeight)
        {
            // The size used last goes last, so that the other one is the next to go.
            std::rotate(entry, entry + 1, entries.end());
            return entries.back().image;
        }

    if (static_cast<int>(entries.size()) >= maxEntries)
        entries.erase(entries.begin());

    juce::Image image;
    if (const auto& source = decoded(name); source.isValid() && pixelWidth > 0 && pixelHeight > 0)
        image = coverCrop(source, pixelWidth, pixelHeight);
    entries.push_back({ name, pixelWidth, pixelHeight, image });
    return image;
}

juce::Image BackdropCache::coverCrop(const juce::Image& source, int width, int height)
{
    const auto k = std::max(static_cast<double>(height) / source.getHeight(), static_cast<double>(width) / source.getWidth());
    const auto cropWidth = juce::jlimit(1, source.getWidth(), juce::roundToInt(width / k));
    const auto cropHeight = juce::jlimit(1, source.getHeight(), juce::roundToInt(height / k));
    auto image = source.getClippedImage({ (source.getWidth() - cropWidth) / 2, (source.getHeight() - cropHeight) / 2,
                                          cropWidth, cropHeight });

    while (image.getWidth() >= 2 * width && image.getHeight() >= 2)
        image = rescaled(image, image.getWidth() / 2, image.getHeight() / 2);
    return rescaled(image, width, height);
}

} // namespace ambient
