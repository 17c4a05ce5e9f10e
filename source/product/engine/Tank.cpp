#include "Tank.h"

#include "DelayLine.h"
#include "ResizableLine.h"
#include "EngineMath.h"
#include "Lanes.h"

#include <algorithm>

namespace halcyra
{

// What a read of the lines needs of the tank.
struct TankRead
{
    const float* memory;
    const int32_t* lineStarts;
    int ringLength, writeIndex, countedIndex, countedMask;
    float ms;
    float* phases;
    const float* phaseSteps;
    float* dampStates;
    float (*reads)[topology::tankLines];
};

namespace
{
// One step of a sine phase, wrapped once it passes a full turn.
template <typename F>
inline F stepPhase(F phase, F step)
{
    const auto stepped = phase + step;
    const auto fullTurn = F::broadcast(twoPi);
    return F::selectGreater(stepped, fullTurn, stepped - fullTurn, stepped);
}

template <typename F>
void stepPhaseLanes(float* phases, const float* steps, int length)
{
    constexpr int groups = topology::tankLines / F::width;
    for (int h = 0; h < groups; ++h)
    {
        auto phase = F::load(phases + h * F::width);
        const auto step = F::load(steps + h * F::width);
        for (int j = 0; j < length; ++j)
            phase = stepPhase(phase, step);
        phase.store(phases + h * F::width);
    }
}

// A chunk's read runs in three passes, each over the whole chunk, all with the arithmetic of one
// sample at a time. First, sample by sample with the lines in the lanes (two groups of four, or
// all eight at once): the sine of each phase (read before the phase steps) and the modulated read
// position, counted on the numbering's ring (ResizableLine), kept in t.reads. Moving, the lengths
// follow the size and the depth every sample; settled, they are the same every sample (and the
// same bits).
template <typename F, bool moving>
void positionLanes(const TankRead& t, const ControlChunk& c)
{
    constexpr int groups = topology::tankLines / F::width;
    const auto one = F::broadcast(1.0f);
    const auto ms = F::broadcast(t.ms);
    F phase[groups], steps[groups], base[groups];
    for (int h = 0; h < groups; ++h)
    {
        phase[h] = F::load(t.phases + h * F::width);
        steps[h] = F::load(t.phaseSteps + h * F::width);
        base[h] = F::load(topology::tankBaseMs.data() + h * F::width);
    }
    const auto settledDepth = F::broadcast(c.settledModDepth);

    for (int s = 0; s < c.segmentCount; ++s)
    {
        const auto& segment = c.segments[s];
        F settledLengths[groups];
        for (int h = 0; h < groups; ++h)
            settledLengths[h] = F::load(segment.coefficients.tankLengths.data() + h * F::width);
        for (int j = segment.from; j < segment.to; ++j)
        {
            // Even lines lean one way with the slow random modulator, odd lines the other.
            const auto flutter = F::alternating((1.0f - 0.25f * c.drift[j]) * c.flutter[j], (1.0f + 0.25f * c.drift[j]) * c.flutter[j]);
            const auto newest = F::broadcast(static_cast<float>(((t.countedIndex + j) & t.countedMask) - 1));
            const auto depth = moving ? F::broadcast(c.modDepth[j]) : settledDepth;
            for (int h = 0; h < groups; ++h)
            {
                const auto modulation = lanes::sin(phase[h]);
                phase[h] = stepPhase(phase[h], steps[h]);
                const auto lengths = moving ? F::broadcast(c.size[j]) * base[h] * ms : settledLengths[h];
                (newest - ((modulation + one) * depth + lengths + flutter)).store(&t.reads[j][h * F::width]);
            }
        }
    }
    for (int h = 0; h < groups; ++h)
        phase[h].store(t.phases + h * F::width);
}

template <typename F>
void positions(const TankRead& t, const ControlChunk& c)
{
    if (c.moving)
        positionLanes<F, true>(t, c);
    else
        positionLanes<F, false>(t, c);
}

// Second, each line read between the two samples around its position, in place (the eight-lane
// path has its own, Tank::readWide).
template <typename F>
void readAtPositions(const TankRead& t, int length)
{
    using I = typename F::Int;
    constexpr int groups = topology::tankLines / F::width;
    const auto ring = I::broadcast(t.ringLength);
    I starts[groups];
    for (int h = 0; h < groups; ++h)
        starts[h] = I::load(t.lineStarts + h * F::width);
    for (int j = 0; j < length; ++j)
    {
        const auto shift = I::broadcast(slotOf(t.writeIndex + j, t.ringLength) - ((t.countedIndex + j) & t.countedMask));
        for (int h = 0; h < groups; ++h)
        {
            auto* row = &t.reads[j][h * F::width];
            lanes::readWrapped(t.memory, ring, F::load(row), shift, starts[h]).store(row);
        }
    }
}

// Third, sample by sample again, the damping one-pole (whose state carries from one sample to the
// next) and the reverb-time gain (none when frozen), in place.
template <typename F>
void dampLanes(const TankRead& t, const ControlChunk& c)
{
    constexpr int groups = topology::tankLines / F::width;
    const auto one = F::broadcast(1.0f);
    F damp[groups];
    for (int h = 0; h < groups; ++h)
        damp[h] = F::load(t.dampStates + h * F::width);
    for (int s = 0; s < c.segmentCount; ++s)
    {
        const auto& segment = c.segments[s];
        F gain[groups];
        for (int h = 0; h < groups; ++h)
            gain[h] = F::load(segment.coefficients.tankGains.data() + h * F::width);
        for (int j = segment.from; j < segment.to; ++j)
        {
            const auto damping = F::broadcast(c.damping[j]);
            const auto frozen = F::broadcast(c.freeze[j]);
            for (int h = 0; h < groups; ++h)
            {
                auto* row = &t.reads[j][h * F::width];
                damp[h] = damp[h] + (F::load(row) - damp[h]) * damping;
                (((one - gain[h]) * frozen + gain[h]) * damp[h]).store(row);
            }
        }
    }
    for (int h = 0; h < groups; ++h)
        damp[h].store(t.dampStates + h * F::width);
}
} // namespace

void Tank::prepare(float newSampleRate)
{
    sampleRate = newSampleRate;
    capacitySamples = topology::tankCapacity(sampleRate);
    used = capacitySamples;
    countedMask = topology::tankNumbering(sampleRate) - 1;
    countedIndex = 0;
    lineStride = capacitySamples + linePadding;
    for (int i = 0; i < lines; ++i)
        lineStarts[static_cast<size_t>(i)] = i * lineStride;
    writeIndex = 0;
    memory.assign(static_cast<size_t>(lineStride) * lines, 0.0f);
    memory.shrink_to_fit();
    phases = topology::tankPhases;
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < topology::diffuserMs.size(); ++i)
            diffusers[c][i].prepare(topology::diffuserSpread[static_cast<size_t>(c)], topology::diffuserMs[i], sampleRate);
}

void Tank::fit(float size, int samples)
{
    const auto length = fitting.next(topology::tankNeed(sampleRate, size), used, capacitySamples, samples);
    if (length == used)
        return;
    auto moved = writeIndex;
    for (int i = 0; i < lines; ++i)
        moved = remapRing(memory.data() + lineStarts[static_cast<size_t>(i)], used, length, writeIndex);
    writeIndex = moved;
    used = length;
}

void Tank::clear()
{
    for (int i = 0; i < lines; ++i)
        std::fill_n(memory.data() + lineStarts[static_cast<size_t>(i)], used, 0.0f);
    dampStates.fill(0.0f);
    for (auto& channel : diffusers)
        for (auto& stage : channel)
            stage.clear();
}

void Tank::setModulationRate(float increment)
{
    for (int i = 0; i < lines; ++i)
        phaseSteps[static_cast<size_t>(i)] = (1.0f + topology::phaseSpread * static_cast<float>(i)) * increment;
}

TankRead Tank::readState()
{
    return { memory.data(), lineStarts.data(), used, writeIndex, countedIndex, countedMask, sampleRate / 1000.0f, phases.data(), phaseSteps.data(),
             dampStates.data(), reads };
}

void Tank::read(const ControlChunk& controls, int length, bool wide)
{
#if HALCYRA_HAS_WIDE
    if (wide)
        readWide(controls, length);
    else
#endif
    {
        const auto t = readState(); // a local the reads' stores cannot touch
        positions<Float4>(t, controls);
        readAtPositions<Float4>(t, length);
        dampLanes<Float4>(t, controls);
        transpose(length);
    }
    (void) wide;
}

#if HALCYRA_HAS_WIDE
namespace
{
// The damping one-pole and the reverb-time gain of dampLanes, all eight lines in one register,
// sample by sample through the chunk's segments.
struct WideDamper
{
    const ControlChunk& c;
    float* states;
    Float8 damp = Float8::load(states);
    int segment = 0;
    Float8 gain = Float8::load(c.segments[0].coefficients.tankGains.data());

    HALCYRA_WIDE_INLINE Float8 step(Float8 read, int j)
    {
        damp = damp + (read - damp) * Float8::broadcast(c.damping[j]);
        return ((Float8::broadcast(1.0f) - gain) * Float8::broadcast(c.freeze[j]) + gain) * damp;
    }
    // Samples j to j + 7 (of every line), those within the chunk.
    HALCYRA_WIDE_INLINE void stepEight(Float8 (&rows)[8], int j, int length)
    {
        if (j + 8 <= c.segments[segment].to) // all in one segment, so all in the chunk
        {
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                rows[k] = step(rows[k], j + k);
            return;
        }
        for (int k = 0; k < std::min(8, length - j); ++k)
        {
            while (j + k == c.segments[segment].to)
                gain = Float8::load(c.segments[++segment].coefficients.tankGains.data());
            rows[k] = step(rows[k], j + k);
        }
    }
    HALCYRA_WIDE_INLINE void finish() const { damp.store(states); }
};
} // namespace

// The reads eight samples of one line at a time: a line's positions at consecutive samples lie
// close together, so two loads serve them where eight lines at one sample need two gathers. The
// eight samples then go back to sample by sample for the damping, and to line by line for what
// follows, in registers. Whole groups of eight: the samples past the chunk are never used.
HALCYRA_WIDE void Tank::readWide(const ControlChunk& controls, int length)
{
    const auto t = readState();
    positions<Float8>(t, controls);
    // The rows past the chunk repeat its last sample: every slot read stays within the ring.
    for (int j = length; j < ((length + 7) & ~7); ++j)
        std::copy_n(t.reads[length - 1], lines, t.reads[j]);
    WideDamper damper { controls, t.dampStates };
    for (int j = 0; j < length; j += 8)
    {
        Float8 rows[8];
        for (int k = 0; k < 8; ++k)
            rows[k] = Float8::load(t.reads[j + k]);
        Float8::transpose(rows); // rows[h]: line h at samples j to j + 7
        const auto sample = Int8::min(Int8::ramp(), Int8::broadcast(length - 1 - j)) + Int8::broadcast(j);
        const auto shift = lanes::ringShift((Int8::broadcast(t.countedIndex) + sample) & Int8::broadcast(t.countedMask),
                                            (Int8::broadcast(t.writeIndex) + sample).wrappedAbove(Int8::broadcast(t.ringLength)));
        for (int h = 0; h < lines; ++h)
            rows[h] = lanes::readWrappedNearby(t.memory + t.lineStarts[h], t.ringLength, rows[h], shift);
        Float8::transpose(rows); // rows[k]: every line at sample j + k
        damper.stepEight(rows, j, length);
        Float8::transpose(rows);
        for (int h = 0; h < lines; ++h)
            rows[h].store(byLine[h] + j);
    }
    damper.finish();
}

HALCYRA_WIDE void Tank::stepPhasesWide(int length)
{
    stepPhaseLanes<Float8>(phases.data(), phaseSteps.data(), length);
}
#endif

// The reads line by line, so that what follows runs over four samples at a time. Whole groups
// of four: the rows past the chunk are never used.
void Tank::transpose(int length)
{
    for (int j = 0; j < length; j += 4)
        for (int half = 0; half < lines; half += 4)
        {
            Float4 rows[4];
            for (int k = 0; k < 4; ++k)
                rows[k] = Float4::load(&reads[j + k][half]);
            Float4::transpose(rows[0], rows[1], rows[2], rows[3]);
            for (int k = 0; k < 4; ++k)
                rows[k].store(&byLine[half + k][j]);
        }
}

void Tank::diffuseInputs(const float* const* cloud, const float* const* predelayed, const float* const* shimmer,
                         const ControlChunk& controls, int length, bool wide)
{
    AllpassStage::GainRun runs[std::size(controls.segments)];
    const auto runCount = allpassRuns(controls, &Coefficients::diffuserGain, runs);
    for (int c = 0; c < 2; ++c)
    {
        // Nothing here aliases: the loop runs several samples at a time.
        auto* __restrict input = inputs[c];
        const auto* __restrict open = controls.open;
        const auto* __restrict fromCloud = cloud[c];
        const auto* __restrict fromPredelay = predelayed[c];
        const auto* __restrict fromShimmer = shimmer[c];
        for (int j = 0; j < length; ++j)
            input[j] = 0.45f * open[j] * fromCloud[j] + 0.55f * fromPredelay[j] + fromShimmer[j];
        AllpassStage::processSeries(diffusers[c], 4, input, runs, runCount, wide);
    }
}

void Tank::skip(int length, bool wide)
{
#if HALCYRA_HAS_WIDE
    if (wide)
        stepPhasesWide(length);
    else
#endif
        stepPhaseLanes<Float4>(phases.data(), phaseSteps.data(), length);
    (void) wide;
    writeIndex = (writeIndex + length) % used;
    countedIndex = (countedIndex + length) & countedMask;
    for (auto& channel : diffusers)
        for (auto& stage : channel)
            stage.skip(length);
}

// The lines from where this chunk's first reads fall (the modulation moves them by less than a
// sample within a chunk), where its writes go, and the diffusers.
void Tank::prefetch(int length, float modDepth, const Coefficients& coefficients) const
{
    for (const auto& channel : diffusers)
        for (const auto& stage : channel)
            stage.prefetch(length);
    for (int h = 0; h < lines; ++h)
    {
        const auto* lineMemory = memory.data() + h * lineStride;
        const auto first = writeIndex - 1 - static_cast<int>(coefficients.tankLengths[static_cast<size_t>(h)] + modDepth);
        prefetchRing(lineMemory, used, first - 16, length + 32);
        prefetchRing(lineMemory, used, writeIndex, length);
    }
}

float Tank::peak() const
{
    auto peak = 0.0f;
    for (int i = 0; i < lines; ++i)
        peak = std::max(peak, peakMagnitude(memory.data() + lineStarts[static_cast<size_t>(i)], static_cast<std::size_t>(used)));
    for (const auto state : dampStates)
        peak = std::max(peak, std::abs(state));
    for (const auto& channel : diffusers)
        for (const auto& stage : channel)
            peak = std::max(peak, stage.peak());
    return peak;
}

// The lines' floats (at the length they wrap at now, or all of them) and the diffusers'.
std::size_t Tank::floats(bool inUse) const
{
    auto count = inUse ? static_cast<std::size_t>(used) * lines : memory.capacity();
    for (const auto& channel : diffusers)
        for (const auto& stage : channel)
            count += static_cast<std::size_t>(stage.capacity());
    return count;
}

} // namespace halcyra
