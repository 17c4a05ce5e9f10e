// The editors' backdrop images, shared by every editor in the process. Each named resource is
// decoded once (or found undecodable once); a pixel size asked for gets its own cover-cropped
// rescale, so repaints at an unchanged size only draw an image. The cache keeps the two sizes
// used last: at most two full-window images, however many sizes a resize passes through (at
// the largest size on a 2x display each is some 22 MB). Message thread only, but for the worker
// of prepareAhead, which shares nothing with it until it is done.
#pragma once

#include "kit/BackgroundJob.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ambient
{

class BackdropCache
{
public:
    static constexpr int maxEntries = 2;

    // The bytes of a named resource, or an empty block when there is none. Tests hand in their own.
    using ResourceReader = std::function<juce::MemoryBlock(const juce::String& name)>;

    explicit BackdropCache(ResourceReader reader);
    ~BackdropCache();

    // For the first editor about to open: decodes the named resource and cover-crops it to the
    // size given on a worker thread of its own, while the editor is still being created and
    // shown; nothing when the resource is decoded already. Asked again while the worker decodes,
    // the crop is to the new size. get() takes what the worker made (waiting for it if need
    // be), the crop only when it asks for that size first: the entries are still touched only
    // on the message thread.
    void prepareAhead(const juce::String& name, int pixelWidth, int pixelHeight);
    // Waits for what the worker makes, if one runs, and keeps it.
    void settle();
    // The same, and waits for the worker's thread to end.
    void finish();

    // The named backdrop cover-cropped to exactly pixelWidth × pixelHeight, or an invalid image when
    // the resource cannot be decoded or the size is empty. A new size drops the oldest entry once
    // the cache is full.
    juce::Image get(const juce::String& name, int pixelWidth, int pixelHeight);

    int getNumEntries() const { return static_cast<int>(entries.size()); }
    bool holds(const juce::String& name, int pixelWidth, int pixelHeight) const;
    int getNumDecodes() const { return decodes; }
    // The bytes of the cached rescales (the decoded sources not counted).
    size_t getBytes() const;

    // The last whole frame an editor painted over a backdrop (backdrop, wash, header, panels),
    // kept for the next editor that would paint the same one: a host closing and opening the
    // editor then pays for it once. Under `key`, which names what the frame shows and its pixel
    // size; invalid for any other key. Not counted in getBytes.
    juce::Image frame(const juce::String& key) const { return key == frameKey ? lastFrame : juce::Image(); }
    void keepFrame(const juce::String& key, const juce::Image& image)
    {
        frameKey = key;
        lastFrame = image;
    }

    static BackdropCache& shared();
    static juce::MemoryBlock readEmbedded(const juce::String& name);

    // The source cover-cropped and scaled to exactly width × height (both positive): halved while the
    // crop is at least twice as wide as the target, then rescaled once in high quality.
    static juce::Image coverCrop(const juce::Image& source, int width, int height);
    // The image bilinearly resampled to width × height (both positive).
    static juce::Image rescaled(const juce::Image& source, int width, int height);

private:
    struct Entry
    {
        juce::String name;
        int width = 0, height = 0;
        juce::Image image;
    };

    const juce::Image& decoded(const juce::String& name);
    void keep(Entry entry);

    struct Ahead;
    ResourceReader reader;
    std::shared_ptr<Ahead> ahead;               // what prepareAhead's worker makes, until settle
    std::unique_ptr<tw::BackgroundJob> worker;  // making it
    std::unique_ptr<tw::BackgroundJob> retired; // settled, its thread ending: joined before the next starts or the cache goes
    Entry aheadCrop;                            // what the worker cropped, until the next get
    std::map<juce::String, juce::Image> sources;
    std::vector<Entry> entries; // oldest first
    int decodes = 0;
    juce::String frameKey;
    juce::Image lastFrame;
};

// The resource name of the editors' backdrop.
inline constexpr const char* backdropResource = "backdrop_jpg";

} // namespace ambient
