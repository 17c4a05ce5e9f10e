// Helpers that run the cloud engine alone on test signals, in chunks as the processor does.
#pragma once

#include "product/engine/CloudEngine.h"

#include <functional>
#include <vector>

namespace test
{

struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo(size_t length = 0) : left(length, 0.0f), right(length, 0.0f) {}
    size_t size() const { return left.size(); }
};

Stereo noiseBurst(size_t length, size_t burstLength, float level, unsigned seed);
Stereo sine(size_t length, double frequency, double sampleRate, float level);

// Processes the signal in place in chunks of `chunk` samples; `beforeChunk(offset)` may change
// settings between chunks.
template <typename Engine>
void renderInChunks(Engine& engine, Stereo& signal, int chunk = 256,
                    const std::function<void(size_t)>& beforeChunk = nullptr)
{
    for (size_t offset = 0; offset < signal.size(); offset += static_cast<size_t>(chunk))
    {
        if (beforeChunk)
            beforeChunk(offset);
        const auto n = static_cast<int>(std::min(static_cast<size_t>(chunk), signal.size() - offset));
        engine.process(signal.left.data() + offset, signal.right.data() + offset, n);
    }
}

// Flush-to-zero and denormals-are-zero for the scope, as the host block frame sets them.
class FlushDenormals
{
public:
    FlushDenormals();
    ~FlushDenormals();

private:
    unsigned int previous;
};

} // namespace test
