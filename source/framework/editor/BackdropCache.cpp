#include "BackdropCache.h"

#include "BinaryData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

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
// separably: each source row a frame needs is blended across once into a row of the output's
// width, then each output row blends two of those, all its pixels with the same two weights (a
// loop the compiler runs several pixels at a time). Exact in integers until the one rounding at
// the end. Several times faster than drawing the image through a transform, which opening the
// editor at a large size pays for once per size.
juce::Image BackdropCache::rescaled(const juce::Image& source, int width, int height)
{
    const juce::Image::BitmapData from(source, juce::Image::BitmapData::readOnly);
    juce::Image image(source.getFormat(), width, height, false);
    const juce::Image::BitmapData to(image, juce::Image::BitmapData::writeOnly);
    const auto channels = from.pixelStride; // RGB or ARGB bytes, blended alike
    const auto columns = tapsFor(from.width, width), rows = tapsFor(from.height, height);
    const auto rowLength = static_cast<size_t>(width * channels);

    // The source rows blended across, the two used last (source row index, values up to 255 x 256).
    struct Across
    {
        int row = -1;
        std::vector<int32_t> values;
    };
    Across across[2] { { -1, std::vector<int32_t>(rowLength) }, { -1, std::vector<int32_t>(rowLength) } };
    const auto blendedAcross = [&](int row) -> const int32_t* {
        for (const auto& kept : across)
            if (kept.row == row)
                return kept.values.data();
        auto& slot = across[0].row == row - 1 ? across[1] : across[0]; // keep the row above: the next output row may need it
        slot.row = row;
        const auto* line = from.getLinePointer(row);
        auto* out = slot.values.data();
        for (const auto& column : columns)
        {
            const auto* left = line + column.first * channels;
            const auto* right = line + column.second * channels;
            for (int c = 0; c < channels; ++c)
                *out++ = left[c] * (256 - column.weight) + right[c] * column.weight;
        }
        return slot.values.data();
    };

    for (int y = 0; y < height; ++y)
    {
        const auto& row = rows[static_cast<size_t>(y)];
        const auto* upper = blendedAcross(row.first);
        const auto* lower = blendedAcross(row.second);
        const auto upperWeight = 256 - row.weight, lowerWeight = row.weight;
        auto* out = to.getLinePointer(y);
        for (size_t i = 0; i < rowLength; ++i)
            out[i] = static_cast<juce::uint8>((upper[i] * upperWeight + lower[i] * lowerWeight + 32768) >> 16);
    }
    return image;
}

// A resource's bytes decoded and the image cropped to the size asked for last (an editor may
// still resize while the decoding runs), on a worker's thread; read once `done` is signalled
// (waiting for the thread's end would poll in steps of 2 ms).
struct BackdropCache::Ahead
{
    Ahead(juce::String nameToUse, juce::MemoryBlock bytesToUse) : name(std::move(nameToUse)), bytes(std::move(bytesToUse)) {}

    // Message thread, while the worker runs.
    void aim(int width, int height) { target.store((static_cast<int64_t>(width) << 32) | static_cast<uint32_t>(height)); }

    // The worker's thread.
    void make()
    {
        const juce::ScopeGuard signalDone { [this] { done.signal(); } }; // whatever happens below
        if (bytes.getSize() >= 5)
            source = juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
        const auto size = target.load();
        cropWidth = static_cast<int>(size >> 32);
        cropHeight = static_cast<int>(size & 0xffffffff);
        if (source.isValid() && cropWidth > 0 && cropHeight > 0)
            crop = coverCrop(source, cropWidth, cropHeight);
    }

    const juce::String name;
    const juce::MemoryBlock bytes;
    std::atomic<int64_t> target { 0 }; // both sides: the size to crop to, set before the crop begins
    // Written by the worker, read once `done` is signalled.
    juce::Image source, crop;
    int cropWidth = 0, cropHeight = 0;
    juce::WaitableEvent done;
};

BackdropCache::BackdropCache(ResourceReader readerToUse) : reader(std::move(readerToUse)) {}

BackdropCache::~BackdropCache()
{
    finish();
}

void BackdropCache::finish()
{
    settle();
    retired.reset(); // waits for its thread's end
}

void BackdropCache::prepareAhead(const juce::String& name, int pixelWidth, int pixelHeight)
{
    if (ahead != nullptr && ahead->name == name)
    {
        ahead->aim(pixelWidth, pixelHeight);
        return;
    }
    if (ahead != nullptr || sources.count(name) > 0)
        return;
    retired.reset();
    ahead = std::make_shared<Ahead>(name, reader != nullptr ? reader(name) : juce::MemoryBlock());
    ahead->aim(pixelWidth, pixelHeight);
    worker = std::make_unique<tw::BackgroundJob>("Backdrop", [work = ahead] { work->make(); });
}

void BackdropCache::settle()
{
    if (ahead == nullptr)
        return;
    ahead->done.wait(-1);
    ++decodes;
    sources.emplace(ahead->name, std::exchange(ahead->source, {}));
    aheadCrop = { ahead->name, ahead->cropWidth, ahead->cropHeight, std::exchange(ahead->crop, {}) };
    ahead.reset();
    retired = std::move(worker); // its thread ends by itself, a moment later
}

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
    settle();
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
    settle();
    // The worker's crop is kept only if the first size asked for after it is the one it made.
    const auto cropped = std::exchange(aheadCrop, {});
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        if (entry->name == name && entry->width == pixelWidth && entry->height == pixelHeight)
        {
            // The size used last goes last, so that the other one is the next to go.
            std::rotate(entry, entry + 1, entries.end());
            return entries.back().image;
        }

    juce::Image image;
    if (cropped.image.isValid() && cropped.name == name && cropped.width == pixelWidth && cropped.height == pixelHeight)
        image = cropped.image;
    else if (const auto& source = decoded(name); source.isValid() && pixelWidth > 0 && pixelHeight > 0)
        image = coverCrop(source, pixelWidth, pixelHeight);
    keep({ name, pixelWidth, pixelHeight, image });
    return image;
}

void BackdropCache::keep(Entry entry)
{
    if (static_cast<int>(entries.size()) >= maxEntries)
        entries.erase(entries.begin());
    entries.push_back(std::move(entry));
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
