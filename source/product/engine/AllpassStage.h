// A Schroeder all-pass with an integer delay: the smearing, loop and diffuser stages.
#pragma once

#include <cstddef>
#include <vector>

namespace halcyra
{

class AllpassStage
{
public:
    // Delay D = max(2, floor(factor x milliseconds x sr / 1000)); capacity the power of two >= D + 6.
    void prepare(float factor, float milliseconds, float sampleRate);
    void clear();

    void setGain(float newGain) { gain = newGain; }
    int getDelay() const { return delay; }
    int capacity() const { return static_cast<int>(buffer.size()); }

    float process(float x)
    {
        const auto delayed = buffer[static_cast<std::size_t>((writeIndex - delay) & mask)];
        const auto v = x - gain * delayed;
        buffer[static_cast<std::size_t>(writeIndex)] = v;
        writeIndex = (writeIndex + 1) & mask;
        return delayed + gain * v;
    }

private:
    std::vector<float> buffer;
    int mask = 0;
    int writeIndex = 0;
    int delay = 2;
    float gain = 0.0f;
};

} // namespace halcyra
