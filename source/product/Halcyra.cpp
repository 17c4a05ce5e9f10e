#include "Halcyra.h"

#include "HalcyraEditor.h"
#include "HalcyraPresets.h"
#include "engine/StableMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halcyra
{

namespace
{
float load(const std::atomic<float>* cell)
{
    return cell->load(std::memory_order_relaxed);
}

// What enters the engine, and so its feedback paths, never poisons the tail for ever: a sample
// that is not a number enters as silence, and a finite one is limited to +-1000 (+60 dBFS), where
// the loops' soft clips have long saturated and no sum inside the engine can overflow (a block at
// the largest float turned every later sample into NaN). The dry path keeps the input as it is.
constexpr float engineInputLimit = 1000.0f;

// The engine's input for a block: in one pass that runs several samples at a time, every sample
// within the limit as it is and anything else silence; then, only where a finite sample lay
// beyond the limit (which music never does), that sample at the limit with its sign.
void boundInputs(const float* __restrict from, float* __restrict to, int numSamples)
{
    int outside = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto within = std::abs(from[i]) <= engineInputLimit; // not a number: false
        to[i] = within ? from[i] : 0.0f;
        outside |= static_cast<int>(!within);
    }
    if (outside == 0)
        return;
    for (int i = 0; i < numSamples; ++i)
        if (std::abs(from[i]) > engineInputLimit && std::abs(from[i]) <= std::numeric_limits<float>::max())
            to[i] = std::copysign(engineInputLimit, from[i]);
}
} // namespace

Halcyra::Halcyra()
    : ambient::BaseProcessor(createParameterLayout(), "ambient cloud reverb", 0xffb285f5, createFactoryPresets(), 90.0)
    , cells(fetchCells())
{
    for (const auto& row : parameterTable)
        if (!row.randomised)
            excludeFromRandom({ row.id });
}

// The members declared here are destroyed before the base destructor runs, so this body is the
// last point at which they all still exist.
Halcyra::~Halcyra()
{
    closeDeferredCalls(); // before anything of this object is taken down
}

Halcyra::Cells Halcyra::fetchCells()
{
    Cells fetched {};
    for (size_t i = 0; i < parameterTable.size(); ++i)
        fetched[i] = parameterPointer(parameterTable[i].id);
    return fetched;
}

EngineSettings Halcyra::currentSettings() const
{
    EngineSettings settings;
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& row = parameterTable[i];
        const auto value = load(cells[i]);
        switch (row.use)
        {
            case EngineUse::plain: settings.*row.number = value; break;
            case EngineUse::percent: settings.*row.number = value * 0.01f; break;
            case EngineUse::interval: settings.*row.number = intervalRatio(value); break;
            case EngineUse::switchedOn: settings.*row.flag = value > 0.5f; break;
            case EngineUse::outputStage: break;
        }
    }
    return settings;
}

float Halcyra::mixTarget() const
{
    return load(cells[parameterIndex("mix")]) * 0.01f;
}

float Halcyra::gainTarget() const
{
    return stablePow(10.0f, load(cells[parameterIndex("output")]) / 20.0f);
}

double Halcyra::supportedSampleRate(double hostRate)
{
    if (!(std::isfinite(hostRate) && hostRate > 0.0))
        return 48000.0; // not a rate at all (0, negative, infinite, not a number)
    return std::min(hostRate, maxSampleRate);
}

void Halcyra::prepareToPlay(double hostRate, int)
{
    // A rate that is not a rate would size the lines from a NaN (the host crashed) or give NaN
    // samples; one far above any interface's would take hundreds of megabytes.
    const auto sampleRate = supportedSampleRate(hostRate);
    engine.prepare(static_cast<float>(sampleRate), currentSettings());

    for (auto* smoother : { &mixSmoother, &gainSmoother })
        smoother->reset(sampleRate, 0.05); // ramps of floor(0.05 x sr) samples
    mixSmoother.setCurrentAndTargetValue(mixTarget());
    gainSmoother.setCurrentAndTargetValue(gainTarget());

    meterAccumulator.prepare(sampleRate);
    prepared = true;
}

void Halcyra::reset()
{
    // Drops the held audio but keeps the settings, the mix and gain ramps and the meter window.
    engine.clear();
}

void Halcyra::processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (!prepared)
        return; // nothing is allocated yet: the input passes through untouched

    engine.setSettings(currentSettings());
    mixSmoother.setTargetValue(mixTarget());
    gainSmoother.setTargetValue(gainTarget());

    auto* left = buffer.getWritePointer(0);
    auto* right = buffer.getWritePointer(1);
    const auto numSamples = buffer.getNumSamples();

    // The work arrays hold maxBlock samples, so a block of maxBlock + 1 becomes one full chunk and
    // one of a single sample. An empty block makes no chunk, which keeps the division by
    // numSamples below defined.
    for (int offset = 0; offset < numSamples; offset += CloudEngine::maxBlock)
        processChunk(left + offset, right + offset, std::min(CloudEngine::maxBlock, numSamples - offset));
}

void Halcyra::processChunk(float* left, float* right, int numSamples)
{
    const auto ramping = mixSmoother.isSmoothing() || gainSmoother.isSmoothing();
    if (!ramping && engine.skipIfAsleep(left, right, numSamples))
    {
        // Asleep in silence: no wet signal, the quiet dry signal mixed as ever, silent meters.
        const auto mix = mixSmoother.getTargetValue();
        const auto gain = gainSmoother.getTargetValue();
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = ((0.0f - left[i]) * mix + left[i]) * gain;
            right[i] = ((0.0f - right[i]) * mix + right[i]) * gain;
        }
        meterAccumulator.addSilence(numSamples);
        return;
    }

    boundInputs(left, workLeft.data(), numSamples);
    boundInputs(right, workRight.data(), numSamples);

    engine.process(workLeft.data(), workRight.data(), numSamples);
    const auto shimmerMeanSquare = static_cast<double>(engine.takeShimmerEnergy()) / (2.0 * numSamples);

    meterAccumulator.addBlock(workLeft.data(), workRight.data(), numSamples, shimmerMeanSquare);

    const auto mixSample = [&](int i, float mix, float gain) {
        left[i] = ((workLeft[static_cast<size_t>(i)] - left[i]) * mix + left[i]) * gain;
        right[i] = ((workRight[static_cast<size_t>(i)] - right[i]) * mix + right[i]) * gain;
    };
    if (ramping)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto mix = mixSmoother.getNextValue();
            mixSample(i, mix, gainSmoother.getNextValue());
        }
    else // a loop the compiler runs several samples at a time
    {
        const auto mix = mixSmoother.getTargetValue(), gain = gainSmoother.getTargetValue();
        for (int i = 0; i < numSamples; ++i)
            mixSample(i, mix, gain);
    }
}

juce::AudioProcessorEditor* Halcyra::createEditor()
{
    return new Editor(*this, meters);
}

} // namespace halcyra
