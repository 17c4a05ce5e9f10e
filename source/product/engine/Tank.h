// The tank: eight modulated feedback lines with a Householder mix. Each chunk its lines are read at
// their sine- and flutter-modulated lengths, damped and given their reverb-time gains (none when
// frozen); the inputs (the cloud, the pre-delayed input and the shimmer voice) go through four
// diffusers per channel; and every line is written with its own read, less a quarter of all of
// them, plus its channel's input.
#pragma once

#include "AllpassStage.h"
#include "ControlSchedule.h"
#include "ResizableLine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace halcyra
{

struct TankRead;

class Tank
{
public:
    static constexpr int lines = topology::tankLines;

    // Sizes and clears the lines and diffusers for the sample rate; the phases start again.
    void prepare(float sampleRate);
    // Silences the lines, the damping and the diffusers; the phases stay.
    void clear();
    // The lines wrap at what the size needs, at most (ResizableLine), once a chunk of `samples`.
    void fit(float size, int samples);
    // The sine phases step at (1 + 0.137 i) x the modulation rate (radians per sample) on line i.
    void setModulationRate(float increment);

    // The chunk's stages, in this order.
    void read(const ControlChunk& controls, int length, bool wide);
    void diffuseInputs(const float* const* cloud, const float* const* predelayed, const float* const* shimmer,
                       const ControlChunk& controls, int length, bool wide);
    void write(int length, bool wide);

    // What line i gave for each sample of the chunk: damped and with its gain.
    const float* line(int i) const { return byLine[i]; }

    // An engine asleep: the lines hold only zeros and move on, the phases step as read() steps them.
    void skip(int length, bool wide);
    void prefetch(int length, float modDepth, const Coefficients& coefficients) const;
    float peak() const;
    std::size_t memoryFloats() const { return floats(false); }
    int capacity() const { return capacitySamples; }
    int length() const { return used; }
    // The floats the lines wrap at now and the diffusers.
    std::size_t touchedFloats() const { return floats(true); }

private:
#if HALCYRA_HAS_WIDE
    HALCYRA_WIDE void readWide(const ControlChunk& controls, int length);
    HALCYRA_WIDE void stepPhasesWide(int length);
    HALCYRA_WIDE void writeWide(float* const (&lineMemory)[lines], int length);
#endif
    TankRead readState();
    std::size_t floats(bool inUse) const;
    void transpose(int length);

    // Eight lines of one capacity, one after the other, so that a line's reads over a chunk are
    // one stretch of memory; all wrap at one length, `used`. Lines start 64 bytes apart beyond a
    // multiple of the capacity: reads at the same place in every line then fall in different
    // cache sets.
    static constexpr int linePadding = 16;
    std::vector<float> memory;
    int capacitySamples = 0;
    int lineStride = 0;
    int used = 0;
    LengthFit fitting;
    int countedIndex = 0, countedMask = 0; // the write index on the numbering's ring (ResizableLine)
    int writeIndex = 0;
    float sampleRate = 44100.0f;
    alignas(32) std::array<int32_t, lines> lineStarts {};
    alignas(32) std::array<float, lines> dampStates {};
    alignas(32) std::array<float, lines> phases {};
    alignas(32) std::array<float, lines> phaseSteps {};
    AllpassStage diffusers[2][4];

    static constexpr int padded = ControlChunk::padded;
    alignas(32) float reads[padded][lines] {};  // per sample, every line
    alignas(32) float byLine[lines][padded] {}; // the same, line by line
    alignas(32) float inputs[2][padded] {};
};

} // namespace halcyra
