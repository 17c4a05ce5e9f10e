/*
 * Turns embedded image files into backdrops of an exact pixel size and remembers the results at
 * two levels. get() looks among the finished sizes first; on a miss it takes the full picture from
 * decoded(), which reads a name once, and hands it to coverCrop(). Finished sizes are dropped by
 * last use, while decoded sources stay as long as the cache does.
 */
#include "BackdropCache.h"

#include "BinaryData.h"

#include <algorithm>
#include <cmath>

namespace ambient
{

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

// The returned reference stays valid while other names are added, because a std::map does not move
// its nodes and nothing here erases from sources. A name that fails is stored as an invalid image,
// so it is not read again.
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
            // Counts the stride rather than the width, so padding at the row ends is included.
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
    // The larger ratio wins, so the scaled source covers the target both ways. For a 1600 x 1000
    // source and an 800 x 800 target, k is max(0.8, 0.5) = 0.8 and the crop is 1000 x 1000,
    // starting 300 pixels from the left.
    const auto k = std::max(static_cast<double>(height) / source.getHeight(), static_cast<double>(width) / source.getWidth());
    const auto cropWidth = juce::jlimit(1, source.getWidth(), juce::roundToInt(width / k));
    const auto cropHeight = juce::jlimit(1, source.getHeight(), juce::roundToInt(height / k));
    auto image = source.getClippedImage({ (source.getWidth() - cropWidth) / 2, (source.getHeight() - cropHeight) / 2,
                                          cropWidth, cropHeight });

    while (image.getWidth() >= 2 * width && image.getHeight() >= 2)
        image = image.rescaled(image.getWidth() / 2, image.getHeight() / 2, juce::Graphics::highResamplingQuality);
    return image.rescaled(width, height, juce::Graphics::highResamplingQuality);
}

} // namespace ambient
