#include "CloudEngine.h"

#include <algorithm>

namespace halcyra
{

void CloudEngine::prepare(float sampleRate, const EngineSettings& settings)
{
    cloud.prepare(sampleRate);
    tank.prepare(sampleRate);
    shimmer.prepare(sampleRate);
    shimmer.setEnvelopeTimes(sampleRate);
    clock = 0;
    prefetchedUntil = 0;
    sleep.prepare(std::max({ tank.capacity(), cloud.longestLine(), shimmer.lineCapacity() }));
    clear();

    schedule.prepare(sampleRate, settings, { cloud.loopDelay(0), cloud.loopDelay(1) });
    if (fitted) // the lines hold only zeros: they take their lengths at once
    {
        tank.fit(schedule.reachableSize(), LengthFit::patience);
        cloud.fit(schedule.reachableSize(), schedule.reachablePredelay(), LengthFit::patience);
    }
    tank.setModulationRate(schedule.modulationIncrement());
    shimmer.setSettings(schedule.getSettings().shimmer, schedule.getSettings().ratio, sampleRate);
}

void CloudEngine::setSettings(const EngineSettings& settings)
{
    if (!schedule.setSettings(settings))
        return;
    tank.setModulationRate(schedule.modulationIncrement());
    shimmer.setSettings(schedule.getSettings().shimmer, schedule.getSettings().ratio, schedule.getSampleRate());
}

void CloudEngine::clear()
{
    cloud.clear();
    tank.clear();
    shimmer.clear();
    output.clear();
}

std::size_t CloudEngine::memoryBytes() const
{
    return (cloud.memoryFloats() + tank.memoryFloats() + 2 * static_cast<std::size_t>(shimmer.lineCapacity())) * sizeof(float);
}

std::size_t CloudEngine::touchedBytes() const
{
    return (cloud.touchedFloats() + tank.touchedFloats() + 2 * static_cast<std::size_t>(shimmer.lineCapacity())) * sizeof(float)
           + sizeof(*this);
}

void CloudEngine::process(float* left, float* right, int numSamples)
{
    if (skipIfAsleep(left, right, numSamples))
    {
        std::fill_n(left, numSamples, 0.0f);
        std::fill_n(right, numSamples, 0.0f);
        return;
    }
    sleep.wake();

    const auto quietInput = isQuiet(left, right, numSamples);
    for (int offset = 0; offset < numSamples;)
    {
        const auto length = schedule.chunkLength(numSamples - offset);
        processChunk(left + offset, right + offset, length);
        offset += length;
    }

    if (sleep.noteQuiet(quietInput && isQuiet(left, right, numSamples), numSamples, schedule.allowsSleep()))
    {
        // One look at everything held; louder than quiet somewhere (a loop still ringing below
        // an output that cancels it), it looks again a full line later.
        const auto silent = heldPeak() <= quietLevel;
        if (silent)
            clear(); // what is dropped is at most quietLevel a value
        sleep.looked(silent);
    }
}

// The engine runs in chunks no longer than its shortest feedback delay: within one, nothing read
// from a line was written in the same chunk, so each stage runs over the whole chunk before the
// next, with the arithmetic, and so the output, of one sample at a time.
void CloudEngine::processChunk(float* left, float* right, int length)
{
    // The lines' lengths first: the memory asked for below is then where the chunk reads it.
    if (fitted)
    {
        tank.fit(schedule.reachableSize(), length);
        cloud.fit(schedule.reachableSize(), schedule.reachablePredelay(), length);
    }
    // Short chunks (small host blocks) share one request for the next chunk's worth of samples.
    if (static_cast<int32_t>(clock + static_cast<uint32_t>(length) - prefetchedUntil) > 0)
    {
        const auto ahead = std::max(length, ControlChunk::maxLength);
        prefetch(ahead);
        prefetchedUntil = clock + static_cast<uint32_t>(ahead);
    }

    schedule.fill(controls, length, clock);
    cloud.runPredelay(left, right, controls, length, wide);
    cloud.readTaps(controls, length, wide);
    cloud.feed(controls, length, wide);
    tank.read(controls, length, wide);
    const float* clouds[2] = { cloud.cloud(0), cloud.cloud(1) };
    output.process(tank, clouds, controls, left, right, length, wide);
    runShimmer(length);
    tank.write(length, wide);
    clock += static_cast<uint32_t>(length);
}

// The voice listens to the engine's previous output pair; what it gives joins the tank's inputs.
void CloudEngine::runShimmer(int length)
{
    shimmer.processBlock(output.previousPairs(0), output.previousPairs(1), controls.freeze, shimmerOut[0], shimmerOut[1], length, wide);
    output.keepLastPair(length);

    const float* clouds[2] = { cloud.cloud(0), cloud.cloud(1) };
    const float* predelayed[2] = { cloud.predelayed(0), cloud.predelayed(1) };
    const float* shimmers[2] = { shimmerOut[0], shimmerOut[1] };
    tank.diffuseInputs(clouds, predelayed, shimmers, controls, length, wide);
}

void CloudEngine::prefetch(int length) const
{
    cloud.prefetch(length, schedule.getSmoothedSize(), schedule.getSmoothedPredelay());
    tank.prefetch(length, schedule.getModDepth(), schedule.current());
}

//==============================================================================
bool CloudEngine::skipIfAsleep(const float* left, const float* right, int numSamples)
{
    if (!sleep.isAsleep() || !sleep.mayRest(schedule.allowsSleep()) || !isQuiet(left, right, numSamples))
        return false;
    stepAsleep(numSamples);
    return true;
}

float CloudEngine::heldPeak() const
{
    return std::max({ cloud.peak(), tank.peak(), shimmer.peak(), output.peak() });
}

// What a quiet block does to an engine that holds only zeros: every write position moves on, and
// the phases and random modulators step, sample by sample, with the arithmetic of processing.
void CloudEngine::stepAsleep(int length)
{
    schedule.stepAsleep(length);
    tank.skip(length, wide);
    shimmer.skip(length);
    cloud.skip(length);
    clock += static_cast<uint32_t>(length);
    prefetchedUntil = clock;
}

} // namespace halcyra
