// The tank's Householder write, the last stage of a chunk (Tank.h).
#include "Tank.h"

#include "EngineMath.h"
#include "ResizableLine.h"

#include <algorithm>

namespace halcyra
{

namespace
{
// Householder feedback, lanes samples at a time: every line hears every other; the inputs
// alternate between channels. A loud sample is soft-clipped (which changes only its loud lines),
// the end of the chunk or of the ring stored sample by sample.
template <typename F>
void writeLines(float* const (&lineMemory)[topology::tankLines], const float (&byLine)[topology::tankLines][ControlChunk::padded],
                const float (&inputs)[2][ControlChunk::padded], int first, int ringLength, int length)
{
    constexpr int lines = topology::tankLines;
    const auto share = F::broadcast(topology::householderShare);
    const auto inputShare = F::broadcast(topology::tankInputShare);
    for (int j = 0; j < length; j += F::width)
    {
        auto sum = F::load(byLine[0] + j);
        for (int i = 1; i < lines; ++i)
            sum = sum + F::load(byLine[i] + j);
        const auto mixed = share * sum;
        const F channelInputs[2] = { F::load(inputs[0] + j) * inputShare, F::load(inputs[1] + j) * inputShare };
        F written[lines];
        auto largest = F::broadcast(0.0f);
        for (int i = 0; i < lines; ++i)
        {
            written[i] = F::load(byLine[i] + j) - mixed + channelInputs[topology::channelOf(i)];
            largest = F::max(written[i].magnitude(), largest);
        }

        const auto start = slotOf(first + j, ringLength);
        if (j + F::width <= length && start + F::width <= ringLength && !largest.anyMagnitudeAbove(1.0f))
        {
            for (int i = 0; i < lines; ++i)
                written[i].store(lineMemory[i] + start);
            continue;
        }
        for (int i = 0; i < lines; ++i)
        {
            alignas(32) float values[F::width];
            written[i].store(values);
            for (int k = 0; k < std::min(F::width, length - j); ++k)
                lineMemory[i][slotOf(start + k, ringLength)] = softClip(values[k]);
        }
    }
}
} // namespace

void Tank::write(int length, bool wide)
{
    float* lineMemory[lines];
    for (int i = 0; i < lines; ++i)
        lineMemory[i] = memory.data() + static_cast<size_t>(i) * static_cast<size_t>(lineStride);
#if HALCYRA_HAS_WIDE
    if (wide)
        writeWide(lineMemory, length);
    else
#endif
        writeLines<Float4>(lineMemory, byLine, inputs, writeIndex, used, length);
    (void) wide;
    writeIndex = slotOf(writeIndex + length, used);
    countedIndex = (countedIndex + length) & countedMask;
}

#if HALCYRA_HAS_WIDE
HALCYRA_WIDE void Tank::writeWide(float* const (&lineMemory)[lines], int length)
{
    writeLines<Float8>(lineMemory, byLine, inputs, writeIndex, used, length);
}
#endif

} // namespace halcyra
