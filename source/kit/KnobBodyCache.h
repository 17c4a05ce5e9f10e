// The knob body images, prepared once per physical pixel size. The two embedded renders are
// decoded on first use and brought to each size by halving, then one final high-quality rescale;
// without them a drawn fallback body stands in. Process-wide through getKnobBodyImage; tests
// build their own cache with a loader of their choosing.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <mutex>

namespace tw
{

class KnobBodyCache
{
public:
    static constexpr int maxSizes = 48;

    // Returns the decoded image of a resource file name ("knob-body.png"), or an invalid image.
    using Loader = std::function<juce::Image(const char* fileName)>;

    explicit KnobBodyCache(Loader loader);

    // The body at n × n pixels, n clamped to 8..1024.
    juce::Image get(int pixelSize);
    // Decodes the renders now, if not done yet (any thread: a worker may do it ahead of the first
    // knob's paint).
    void loadSources();
    bool hasSources() const;
    int getNumSizes() const;

    static KnobBodyCache& shared();
    static juce::Image loadEmbedded(const char* fileName);
    static juce::Image drawFallback(int pixelSize);

private:
    juce::Image prepare(int n);
    void loadSourcesLocked();

    Loader loader;
    bool sourcesLoaded = false;
    juce::Image large, small;
    std::map<int, juce::Image> images;
    mutable std::mutex lock; // painting happens on the message thread; the lock guards the worker and odd callers
};

// The process-wide body image for a pixel size.
juce::Image getKnobBodyImage(int pixelSize);

} // namespace tw
