#include "CloudEngine.h"

#include "EngineMath.h"
#include "Float4.h"
#include "Float8.h"
#include "StableMath.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

namespace
{
constexpr float tankBaseMs[CloudEngine::numTankLines] = { 29.7f, 37.1f, 41.1f, 43.7f, 53.3f, 59.9f, 67.1f, 73.3f };
constexpr float cloudTapMs[2][4] = { { 89.0f, 157.0f, 241.0f, 331.0f }, { 113.0f, 193.0f, 263.0f, 307.0f } };
constexpr float cloudTapWeights[4] = { 0.85f, 0.7f, 0.6f, 0.5f };
constexpr float smearMs[6] = { 3.1f, 5.3f, 8.9f, 13.7f, 19.9f, 29.3f };
constexpr float loopMs[2] = { 23.3f, 31.7f };
constexpr float diffuserMs[4] = { 4.77f, 3.59f, 12.73f, 9.31f };
constexpr float smearSpread[2] = { 1.0f, 1.063f };
constexpr float loopSpread[2] = { 1.0f, 1.047f };
constexpr float diffuserSpread[2] = { 1.0f, 1.071f };
constexpr float tankPhases[CloudEngine::numTankLines] = { 0.0f, 0.785f, 1.57f, 2.355f, 3.14f, 3.925f, 4.71f, 5.495f };

float clamp01(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

// One-pole coefficient for a time constant of `samples`.
float onePole(float samples)
{
    return 1.0f - stableExp(-1.0f / samples);
}

// A setting that is not a number takes its default, so one bad value cannot silence the engine.
EngineSettings finite(const EngineSettings& given)
{
    const EngineSettings defaults;
    auto checked = given;
    for (auto [value, fallback] : { std::pair { &checked.decay, defaults.decay }, { &checked.flutter, defaults.flutter },
                                    { &checked.blur, defaults.blur }, { &checked.damping, defaults.damping },
                                    { &checked.size, defaults.size }, { &checked.predelay, defaults.predelay },
                                    { &checked.diffusion, defaults.diffusion }, { &checked.mod, defaults.mod },
                                    { &checked.shimmer, defaults.shimmer }, { &checked.ratio, defaults.ratio },
                                    { &checked.highcut, defaults.highcut }, { &checked.lowcut, defaults.lowcut } })
        if (!std::isfinite(*value))
            *value = fallback;
    return checked;
}
} // namespace

void CloudEngine::prepare(float newSampleRate, const EngineSettings& newSettings)
{
    sampleRate = newSampleRate;
    settingsApplied = false;
    dampingApplied = -1.0f; // none yet at this rate
    sizeMemory();

    sizeCoefficient = onePole(0.06f * sampleRate);
    freezeCoefficient = onePole(0.04f * sampleRate);
    glides.setCoefficient(onePole(0.03f * sampleRate));
    // The longest cloud tap moves the most with the size.
    const auto longestTap = cloudTapMs[0][3] * sampleRate / 1000.0f;
    sizeGrowthLimit = maxDelayGrowth / longestTap;
    sizeShrinkLimit = maxDelayShrink / longestTap;
    shimmer.setEnvelopeTimes(sampleRate);

    for (int c = 0; c < 2; ++c)
    {
        const auto spread = c == 0 ? 0.1f : -0.1f;
        tapSpreads[c] = Float4::of(spread * 0.0f, spread * 1.0f, spread * 2.0f, spread * 3.0f);
        tapLengths[c] = Float4::load(cloudTapMs[c]);
    }

    random1.setRate(sampleRate, 0.85f);
    random2.setRate(sampleRate, 0.37f);
    std::copy(std::begin(tankPhases), std::end(tankPhases), phases.begin());

    clear();
    setSettings(newSettings);
    glides.snap();
    glidesAhead = false;
    applyGlides();

    smoothedSize = settings.size;
    smoothedPredelay = std::clamp(settings.predelay, 0.0f, 400.0f) * sampleRate / 1000.0f;
    z = settings.freeze ? 1.0f : 0.0f;
}

void CloudEngine::sizeMemory()
{
    const auto sr = sampleRate;
    const auto m = 8 + static_cast<int>(6.24f * sr / 1000.0f);

    tankCapacitySamples = powerOfTwoAtLeast(m + 20 + static_cast<int>(0.0085f * sr) + static_cast<int>(219.9f * sr / 1000.0f));
    tankMask = tankCapacitySamples - 1;
    tankLineStride = tankCapacitySamples + tankLinePadding;
    tankWrite = 0;
    tankMemory.assign(static_cast<size_t>(tankLineStride) * numTankLines, 0.0f);
    tankMemory.shrink_to_fit();

    for (int c = 0; c < 2; ++c)
    {
        cloudLines[c].resize(powerOfTwoAtLeast(2 * m + 20 + static_cast<int>(3.0f * cloudTapMs[c][3] * sr / 1000.0f)));
        predelayLines[c].resize(powerOfTwoAtLeast(12 + static_cast<int>(0.42f * sr)));
        for (int i = 0; i < 6; ++i)
            smear[c][i].prepare(smearSpread[c], smearMs[i], sr);
        for (int i = 0; i < 2; ++i)
            loop[c][i].prepare(loopSpread[c], loopMs[i], sr);
        for (int i = 0; i < 4; ++i)
            diffusers[c][i].prepare(diffuserSpread[c], diffuserMs[i], sr);
    }
    shimmer.prepare(sr);
    allpassClock = 0;
    prefetchedUntil = 0;
    sleepAfter = std::max({ tankCapacitySamples, cloudLines[0].capacity(), cloudLines[1].capacity(),
                            predelayLines[0].capacity(), shimmer.lineCapacity() });
    asleep = false;
    quietSamples = 0;
}

std::size_t CloudEngine::memoryBytes() const
{
    auto floats = tankMemory.capacity() + static_cast<std::size_t>(2 * shimmer.lineCapacity());
    for (int c = 0; c < 2; ++c)
    {
        floats += static_cast<std::size_t>(cloudLines[c].capacity() + predelayLines[c].capacity());
        for (const auto& stage : smear[c])
            floats += static_cast<std::size_t>(stage.capacity());
        for (const auto& stage : loop[c])
            floats += static_cast<std::size_t>(stage.capacity());
        for (const auto& stage : diffusers[c])
            floats += static_cast<std::size_t>(stage.capacity());
    }
    return floats * sizeof(float);
}

void CloudEngine::setSettings(const EngineSettings& newSettings)
{
    const auto sr = sampleRate;
    auto checked = finite(newSettings);
    checked.size = std::min(std::max(checked.size, 0.1f), 3.0f);
    // The same settings change nothing: a block that brings none (nearly every block) computes
    // nothing again, and while a setting glides its coefficients follow only at the 32-sample
    // marks of the engine's own clock, wherever the host's blocks begin.
    if (settingsApplied && checked == settings)
        return;
    settings = checked;
    settingsApplied = true;

    SettingGlides::Values targets {};
    targets[SettingGlides::decay] = std::max(settings.decay, 0.2f);
    targets[SettingGlides::flutter] = clamp01(settings.flutter);
    targets[SettingGlides::blur] = clamp01(settings.blur);
    targets[SettingGlides::damping] = clamp01(settings.damping);
    targets[SettingGlides::diffusion] = clamp01(settings.diffusion);
    targets[SettingGlides::modDepth] = clamp01(settings.mod);
    targets[SettingGlides::highcut] = std::min(std::max(settings.highcut, 200.0f), 20000.0f);
    targets[SettingGlides::lowcut] = std::min(std::max(settings.lowcut, 10.0f), 2000.0f);
    glides.setTargets(targets);

    flutterIncrement = 39.584068f / sr;
    modIncrement = (settings.mod * 0.55f + 0.12f) * twoPi / sr;
    for (int i = 0; i < numTankLines; ++i)
        phaseSteps[static_cast<size_t>(i)] = (1.0f + 0.137f * static_cast<float>(i)) * modIncrement;
    shimmer.setSettings(settings.shimmer, settings.ratio, sr);

    applyGlides();
}

void CloudEngine::followGlides()
{
    const auto f = glides[SettingGlides::flutter];
    flutterDepthSine = sineFlutterDepth(f);
    flutterDepthRandom = randomFlutterDepth(f);
    modDepth = modulationDepth(glides[SettingGlides::modDepth]);
}

void CloudEngine::applyGlides()
{
    const auto sr = sampleRate;
    decayTime = glides[SettingGlides::decay] * 0.935f;
    followGlides();

    const auto b = glides[SettingGlides::blur];
    smearGain = 0.64f * b;
    loopGain = 0.68f * b;
    diffuserGain = 0.72f * glides[SettingGlides::diffusion];

    highCut.setCutoff(glides[SettingGlides::highcut], 200.0f, 20000.0f, sr);
    lowCut.setCutoff(glides[SettingGlides::lowcut], 10.0f, 2000.0f, sr);

    // 20 kHz at no damping down to 1.1 kHz at full damping; computed again only when it moved.
    if (glides[SettingGlides::damping] != dampingApplied)
    {
        dampingApplied = glides[SettingGlides::damping];
        const auto dampCutoff = std::min(std::max(20000.0f * stablePow(0.055f, dampingApplied), 1.0f), 0.49f * sr);
        dampCoefficient = 1.0f - stableExp(-twoPi * dampCutoff / sr);
    }
    cloudWeight = 0.62f - 0.22f * b;

    updateDelays(smoothedSize);
}

void CloudEngine::updateDelays(float size)
{
    delaysSize = size;
    const auto ms = sampleRate / 1000.0f;
    const auto flutterDepth = flutterDepthSine + flutterDepthRandom;
    const auto decaySamples = sampleRate * decayTime;

    // Gains that lose 60 dB in T seconds over each path's longest modulated length.
    for (int i = 0; i < numTankLines; ++i)
    {
        const auto length = size * tankBaseMs[i] * ms;
        tankLengths[static_cast<size_t>(i)] = length;
        tankGains[static_cast<size_t>(i)] = stableTenTo(-3.0f * (length + modDepth + flutterDepth) / decaySamples);
    }

    for (int j = 0; j < 2; ++j)
    {
        const auto other = 1 - j;
        const auto loopDelay = static_cast<float>(loop[other][0].getDelay() + loop[other][1].getDelay());
        const auto length = size * cloudTapMs[j][3] * ms + flutterDepth + loopDelay;
        cloudGains[j] = stableTenTo(-3.0f * length / decaySamples);
    }
}

void CloudEngine::clear()
{
    std::fill(tankMemory.begin(), tankMemory.end(), 0.0f);
    for (int c = 0; c < 2; ++c)
    {
        cloudLines[c].clear();
        predelayLines[c].clear();
        for (auto& stage : smear[c])
            stage.clear();
        for (auto& stage : loop[c])
            stage.clear();
        for (auto& stage : diffusers[c])
            stage.clear();
        cloudLows[c] = 0.0f;
    }
    shimmer.clear();
    highCut.clear();
    lowCut.clear();
    dampStates.fill(0.0f);
    previousLeft = previousRight = 0.0f;
}

int CloudEngine::chunkLength(int remaining) const
{
    // Chunks stay shorter than the shortest tank line and cloud tap over the whole chunk: the
    // smoothed size moves towards its target, and the lengths in use may still be those of an
    // earlier size. While the size moves the lengths follow it sample by sample, and what the
    // glides update every 32 samples is kept per segment of the chunk.
    const auto ms = sampleRate / 1000.0f;
    const auto smallestSize = std::min({ smoothedSize, settings.size, delaysSize });
    const auto shortestDelay = smallestSize * std::min(tankBaseMs[0], cloudTapMs[0][0]) * ms;
    const auto safe = floorToInt(shortestDelay) - 1;
    return std::max(1, std::min({ maxChunk, remaining, safe }));
}

float CloudEngine::predelayTargetSamples() const
{
    return std::min(std::max(settings.predelay, 0.0f), 400.0f) * (sampleRate / 1000.0f);
}

// One step of the pre-delay's glide, or of freeze's fade, would leave it where it is.
bool CloudEngine::predelaySettled() const
{
    const auto step = std::clamp((predelayTargetSamples() - smoothedPredelay) * sizeCoefficient, -maxDelayShrink, maxDelayGrowth);
    return smoothedPredelay + step == smoothedPredelay;
}

bool CloudEngine::freezeSettled() const
{
    return z + ((settings.freeze ? 1.0f : 0.0f) - z) * freezeCoefficient == z;
}

bool CloudEngine::controlsSettled() const
{
    return smoothedSize + (settings.size - smoothedSize) * sizeCoefficient == smoothedSize
           && delaysSize == smoothedSize // the size will not move again
           && !glides.isMoving() && !glidesAhead;
}

// One sample of the size and the gliding settings, and at every 32nd (`update`) the lengths,
// gains and coefficients that follow them.
void CloudEngine::stepGlides(bool update)
{
    smoothedSize += std::clamp((settings.size - smoothedSize) * sizeCoefficient, -sizeShrinkLimit, sizeGrowthLimit);
    if (glides.isMoving())
    {
        glides.step();
        followGlides();
        glidesAhead = true;
    }
    if (update)
    {
        if (glidesAhead)
        {
            applyGlides();
            glidesAhead = glides.isMoving();
        }
        else if (smoothedSize != delaysSize) // unchanged size: the same lengths and gains
            updateDelays(smoothedSize);
    }
}

// `moving`: the chunk's controls are not settled, so the size and the depths may change from
// sample to sample. Settled, they keep their values and bits.
void CloudEngine::stepControls(int length, bool moving)
{
    // Settled, with the pre-delay and freeze where a step leaves them, every per-sample control
    // but the modulators holds one value for the whole chunk: the same bits, without the steps.
    chunk.segmentCount = 0;
    if (!moving && predelaySettled() && freezeSettled())
    {
        captureChunkCoefficients();
        std::fill_n(chunk.size, length, smoothedSize);
        std::fill_n(chunk.predelay, length, smoothedPredelay);
        std::fill_n(chunk.freeze, length, z);
        std::fill_n(chunk.damping, length, (1.0f - dampCoefficient) * z + dampCoefficient);
        std::fill_n(chunk.open, length, 1.0f - z);
        stepModulators(length);
        computeFlutter(length, false);
        return;
    }

    // Each control steps on its own (none depends on another within a chunk), one after another.
    if (moving)
        stepGlidingControls(length);
    else
    {
        captureChunkCoefficients();
        std::fill_n(chunk.size, length, smoothedSize);
    }
    stepPredelayAndFreeze(length);
    stepModulators(length);
    computeFlutter(length, moving);
}

// The size and the setting glides. On a sample at a 32-sample mark of the engine's clock the
// coefficients follow them; between marks the steps run in short loops.
void CloudEngine::stepGlidingControls(int length)
{
    for (int from = 0; from < length;)
    {
        const auto sinceMark = static_cast<int>((allpassClock + static_cast<uint32_t>(from)) & 31u);
        stepGlides(sinceMark == 0);
        const auto next = std::min(length, from + 32 - sinceMark);
        captureCoefficients(from, next);
        chunk.size[from] = smoothedSize;
        chunk.sineDepth[from] = flutterDepthSine;
        chunk.randomDepth[from] = flutterDepthRandom;
        chunk.modDepth[from] = modDepth;

        auto size = smoothedSize;
        for (int j = from + 1; j < next; ++j)
        {
            size += std::clamp((settings.size - size) * sizeCoefficient, -sizeShrinkLimit, sizeGrowthLimit);
            chunk.size[j] = size;
        }
        smoothedSize = size;

        const auto count = next - from - 1;
        if (glides.isMoving() && count > 0)
        {
            // What followGlides() computes after each step.
            glides.stepRun(count, chunk.sineDepth + from + 1, chunk.modDepth + from + 1);
            glidesAhead = true;
            for (int j = from + 1; j < next; ++j)
            {
                const auto f = chunk.sineDepth[j];
                chunk.sineDepth[j] = sineFlutterDepth(f);
                chunk.randomDepth[j] = randomFlutterDepth(f);
                chunk.modDepth[j] = modulationDepth(chunk.modDepth[j]);
            }
            flutterDepthSine = chunk.sineDepth[next - 1];
            flutterDepthRandom = chunk.randomDepth[next - 1];
            modDepth = chunk.modDepth[next - 1];
        }
        else
        {
            std::fill(chunk.sineDepth + from + 1, chunk.sineDepth + next, flutterDepthSine);
            std::fill(chunk.randomDepth + from + 1, chunk.randomDepth + next, flutterDepthRandom);
            std::fill(chunk.modDepth + from + 1, chunk.modDepth + next, modDepth);
        }
        from = next;
    }
}

void CloudEngine::captureChunkCoefficients()
{
    // The whole of each array is filled, and the next such chunk with the same coefficients
    // (nearly every chunk) finds it as it needs it.
    if (!wholeChunkFilled || currentCoefficients() != filledCoefficients)
    {
        fillCoefficients(0, maxChunk);
        wholeChunkFilled = true;
    }
    addSegment(0);
}

void CloudEngine::captureCoefficients(int from, int to)
{
    fillCoefficients(from, to);
    wholeChunkFilled = false;
    addSegment(from);
}

std::array<float, 7> CloudEngine::currentCoefficients() const
{
    return { smearGain, loopGain, diffuserGain, cloudGains[0], cloudGains[1], cloudWeight, dampCoefficient };
}

void CloudEngine::fillCoefficients(int from, int to)
{
    const auto now = currentCoefficients();
    float* arrays[7] = { chunk.allpassGains[0], chunk.allpassGains[1], chunk.allpassGains[2], chunk.cloudGains[0],
                         chunk.cloudGains[1], chunk.cloudWeight, chunk.dampCoefficient };
    for (size_t i = 0; i < now.size(); ++i)
    {
        const auto value = Float4::broadcast(now[i]);
        auto j = from;
        for (; j + 4 <= to; j += 4)
            value.store(arrays[i] + j);
        std::fill(arrays[i] + j, arrays[i] + to, now[i]);
    }
    filledCoefficients = now;
}

void CloudEngine::addSegment(int from)
{
    auto& segment = chunk.segments[chunk.segmentCount++];
    segment.from = from;
    std::copy(tankGains.begin(), tankGains.end(), segment.tankGains);
    segment.highCut.takeCutoffOf(highCut);
    segment.lowCut.takeCutoffOf(lowCut);
}

// The pre-delay's glide and freeze's fade; where a step leaves either as it is, every step of
// the chunk does.
void CloudEngine::stepPredelayAndFreeze(int length)
{
    if (predelaySettled())
        std::fill_n(chunk.predelay, length, smoothedPredelay);
    else
    {
        const auto target = predelayTargetSamples();
        auto predelay = smoothedPredelay;
        for (int j = 0; j < length; ++j)
        {
            predelay += std::clamp((target - predelay) * sizeCoefficient, -maxDelayShrink, maxDelayGrowth);
            chunk.predelay[j] = predelay;
        }
        smoothedPredelay = predelay;
    }

    const auto target = settings.freeze ? 1.0f : 0.0f;
    const auto moves = !freezeSettled();
    auto freeze = z;
    for (int j = 0; j < length; ++j)
    {
        if (moves)
            freeze += (target - freeze) * freezeCoefficient;
        chunk.freeze[j] = freeze;
        const auto coefficient = chunk.dampCoefficient[j];
        chunk.damping[j] = (1.0f - coefficient) * freeze + coefficient; // no damping when frozen
        chunk.open[j] = 1.0f - freeze;
    }
    z = freeze;
}

// The random modulators (the fast r1, which the flutter holds for now, and the slow r2) and the
// flutter's phase.
void CloudEngine::stepModulators(int length)
{
    for (int j = 0; j < length; ++j)
    {
        chunk.flutter[j] = random1.step(randomState);
        chunk.drift[j] = random2.step(randomState);
        stepFlutterPhase();
        chunk.flutterPhase[j] = flutterPhase;
    }
}

// t, the flutter in samples, four samples at a time.
void CloudEngine::computeFlutter(int length, bool moving)
{
    if (!moving)
    {
        std::fill_n(chunk.sineDepth, length, flutterDepthSine);
        std::fill_n(chunk.randomDepth, length, flutterDepthRandom);
    }
    const auto one = Float4::broadcast(1.0f);
    int j = 0;
    for (; j + 4 <= length; j += 4)
    {
        const auto sine = sin4(Float4::load(chunk.flutterPhase + j));
        ((sine + one) * Float4::load(chunk.sineDepth + j) + (Float4::load(chunk.flutter + j) + one) * Float4::load(chunk.randomDepth + j))
            .store(chunk.flutter + j);
    }
    for (; j < length; ++j)
        chunk.flutter[j] = (fastSin(chunk.flutterPhase[j]) + 1.0f) * chunk.sineDepth[j] + (chunk.flutter[j] + 1.0f) * chunk.randomDepth[j];
}

void CloudEngine::runPredelay(int channel, const float* input, int length)
{
    // All of the chunk goes in first: a read never reaches past its own sample but at weight 0.
    auto& line = predelayLines[channel];
    const auto first = line.getWriteIndex();
    line.writeBlock(input, length);

    // Four samples at a time, the arithmetic of DelayLine::readAt. Whole groups of four: the
    // samples past the chunk are never used.
    const auto* memory = line.data();
    const auto mask = Int4::broadcast(line.getMask());
    for (int j = 0; j < length; j += 4)
    {
        const auto newest = (Int4::broadcast(first + j + 1) + Int4::of(0, 1, 2, 3)) & mask;
        const auto p = (newest - Int4::broadcast(1)).toFloat() - Float4::load(chunk.predelay + j);
        const auto index = Int4::floorOf(p);
        const auto a = (index & mask).gather(memory);
        const auto b = ((index + Int4::broadcast(1)) & mask).gather(memory);
        ((a + (b - a) * (p - index.toFloat())) * Float4::load(chunk.open + j)).store(chunk.predelayed[channel] + j);
    }
}

// The four taps, each leaning with the slow random modulator by its own amount, for one sample.
void CloudEngine::readCloudTapsAt(int channel, int j)
{
    const auto& line = cloudLines[channel];
    const auto mask = Int4::broadcast(line.getMask());
    const auto* memory = line.data();
    const auto delay = (Float4::broadcast(1.0f) + tapSpreads[channel] * Float4::broadcast(chunk.drift[j]))
                           * Float4::broadcast(chunk.flutter[j])
                       + tapLengths[channel] * Float4::broadcast(chunk.size[j]) * Float4::broadcast(sampleRate / 1000.0f);
    const auto newest = ((line.getWriteIndex() + j) & line.getMask()) - 1;
    const auto p = Float4::broadcast(static_cast<float>(newest)) - delay;
    const auto index = Int4::floorOf(p);
    alignas(16) float taps[4];
    const auto a = (index & mask).gather(memory);
    const auto b = ((index + Int4::broadcast(1)) & mask).gather(memory);
    (a + (b - a) * (p - index.toFloat())).store(taps);

    chunk.longestTap[channel][j] = taps[3];
    chunk.cloud[channel][j] = cloudTapWeights[0] * taps[0] + cloudTapWeights[1] * taps[1] + cloudTapWeights[2] * taps[2]
                              + cloudTapWeights[3] * taps[3];
}

// Four samples at a time, tap by tap: the same arithmetic per sample as readCloudTapsAt.
void CloudEngine::readCloudTaps(int channel, int length, int from)
{
    const auto& line = cloudLines[channel];
    const auto mask = Int4::broadcast(line.getMask());
    const auto* memory = line.data();
    const auto one = Float4::broadcast(1.0f);
    const auto ms = Float4::broadcast(sampleRate / 1000.0f);
    alignas(16) float spreads[4], lengths[4];
    tapSpreads[channel].store(spreads);
    tapLengths[channel].store(lengths);

    int j = from;
    for (; j + 4 <= length; j += 4)
    {
        const auto drift = Float4::load(chunk.drift + j);
        const auto flutter = Float4::load(chunk.flutter + j);
        const auto size = Float4::load(chunk.size + j);
        const auto newest = ((Int4::broadcast(line.getWriteIndex() + j) + Int4::of(0, 1, 2, 3)) & mask) - Int4::broadcast(1);
        auto cloud = Float4::broadcast(0.0f);
        for (int k = 0; k < 4; ++k)
        {
            const auto delay = (one + Float4::broadcast(spreads[k]) * drift) * flutter + Float4::broadcast(lengths[k]) * size * ms;
            const auto p = newest.toFloat() - delay;
            const auto index = Int4::floorOf(p);
            const auto a = (index & mask).gather(memory);
            const auto b = ((index + Int4::broadcast(1)) & mask).gather(memory);
            const auto tap = a + (b - a) * (p - index.toFloat());
            const auto weighted = Float4::broadcast(cloudTapWeights[k]) * tap;
            cloud = k == 0 ? weighted : cloud + weighted;
            if (k == 3)
                tap.store(chunk.longestTap[channel] + j);
        }
        cloud.store(chunk.cloud[channel] + j);
    }
    for (; j < length; ++j)
        readCloudTapsAt(channel, j);
}

#if HALCYRA_HAS_WIDE
// readCloudTaps eight samples at a time, with the reads gathered.
HALCYRA_WIDE void CloudEngine::readCloudTapsWide(int channel, int length)
{
    const auto& line = cloudLines[channel];
    const auto mask = Int8::broadcast(line.getMask());
    const auto* memory = line.data();
    const auto one = Float8::broadcast(1.0f);
    const auto ms = Float8::broadcast(sampleRate / 1000.0f);
    alignas(16) float spreads[4], lengths[4];
    tapSpreads[channel].store(spreads);
    tapLengths[channel].store(lengths);

    int j = 0;
    for (; j + 8 <= length; j += 8)
    {
        const auto drift = Float8::load(chunk.drift + j);
        const auto flutter = Float8::load(chunk.flutter + j);
        const auto size = Float8::load(chunk.size + j);
        const auto newest = ((Int8::broadcast(line.getWriteIndex() + j) + Int8::ramp()) & mask) - Int8::broadcast(1);
        auto cloud = Float8::broadcast(0.0f);
        for (int k = 0; k < 4; ++k)
        {
            const auto delay = (one + Float8::broadcast(spreads[k]) * drift) * flutter + Float8::broadcast(lengths[k]) * size * ms;
            const auto p = newest.toFloat() - delay;
            const auto index = Int8::floorOf(p);
            const auto a = (index & mask).gather(memory);
            const auto b = ((index + Int8::broadcast(1)) & mask).gather(memory);
            const auto tap = a + (b - a) * (p - index.toFloat());
            const auto weighted = Float8::broadcast(cloudTapWeights[k]) * tap;
            cloud = k == 0 ? weighted : cloud + weighted;
            if (k == 3)
                tap.store(chunk.longestTap[channel] + j);
        }
        cloud.store(chunk.cloud[channel] + j);
    }
    readCloudTaps(channel, length, j);
}
#endif

void CloudEngine::feedCloudLine(int channel, int length)
{
    auto* smeared = chunk.smeared[channel];
    std::copy_n(chunk.predelayed[channel], length, smeared);
    AllpassStage::processSeries(smear[channel], 6, smeared, allpassGains(0), length, allpassClock, wide);

    // The other line's longest tap, damped and smeared twice more, closes the cross-coupled loop.
    const auto other = 1 - channel;
    auto* looped = chunk.looped[channel];
    auto low = cloudLows[channel];
    for (int j = 0; j < length; ++j)
    {
        low += (chunk.longestTap[other][j] - low) * chunk.damping[j];
        looped[j] = low;
    }
    cloudLows[channel] = low;
    AllpassStage::processSeries(loop[channel], 2, looped, allpassGains(1), length, allpassClock, wide);

    // Four samples at a time; the soft clip only where one is loud (elsewhere it changes nothing).
    const auto* gains = chunk.cloudGains[other];
    auto* fed = chunk.fed;
    for (int i = 0; i < length; i += 4)
    {
        const auto g = Float4::load(gains + i);
        (((Float4::broadcast(1.0f) - g) * Float4::load(chunk.freeze + i) + g) * Float4::load(looped + i) + Float4::load(smeared + i))
            .store(fed + i);
    }
    auto loud = false;
    int j = 0;
    for (; j + 4 <= length; j += 4)
        loud = loud || Float4::load(fed + j).anyMagnitudeAbove(1.0f);
    for (; j < length; ++j)
        loud = loud || std::abs(fed[j]) > 1.0f;
    if (loud)
        for (int i = 0; i < length; ++i)
            fed[i] = softClip(fed[i]);
    cloudLines[channel].writeBlock(fed, length);
}

// `moving`: the size or the mod depth may change within the chunk, so the lengths and the depth
// are taken per sample; settled, they are the same every sample (and the same bits).
void CloudEngine::readTank(int length, bool moving)
{
    const auto one = Float4::broadcast(1.0f);
    const auto fullTurn = Float4::broadcast(twoPi);
    const auto ms = Float4::broadcast(sampleRate / 1000.0f);
    const auto mask = Int4::broadcast(tankMask);
    const auto* memory = tankMemory.data();
    const auto stride = tankLineStride;
    const Int4 lineStarts[2] = { Int4::of(0, stride, 2 * stride, 3 * stride),
                                 Int4::of(4 * stride, 5 * stride, 6 * stride, 7 * stride) };

    int segment = 0;
    for (int j = 0; j < length; ++j)
    {
        if (j == chunk.segmentEnd(segment, length))
            ++segment;
        // Even lines lean one way with the slow random modulator, odd lines the other.
        const auto t = chunk.flutter[j];
        const auto r2 = chunk.drift[j];
        const auto evenFlutter = (1.0f - 0.25f * r2) * t;
        const auto oddFlutter = (1.0f + 0.25f * r2) * t;
        const auto flutter = Float4::of(evenFlutter, oddFlutter, evenFlutter, oddFlutter);
        const auto newest = Float4::broadcast(static_cast<float>(((tankWrite + j) & tankMask) - 1));
        const auto damping = Float4::broadcast(chunk.damping[j]);
        const auto frozen = Float4::broadcast(chunk.freeze[j]);
        const auto depth = Float4::broadcast(moving ? chunk.modDepth[j] : modDepth);
        const auto size = Float4::broadcast(chunk.size[j]); // the lengths follow the size every sample

        // Four lines at a time: the sine of each phase (read before the phase steps), the
        // modulated read position between two samples of its line, the damping one-pole and the
        // reverb-time gain (none when frozen).
        for (size_t h = 0; h < numTankLines; h += 4)
        {
            auto phase = Float4::load(&phases[h]);
            const auto modulation = sin4(phase);
            phase = phase + Float4::load(&phaseSteps[h]);
            Float4::selectGreater(phase, fullTurn, phase - fullTurn, phase).store(&phases[h]);

            const auto lengths = moving ? size * Float4::load(&tankBaseMs[h]) * ms : Float4::load(&tankLengths[h]);
            const auto p = newest - ((modulation + one) * depth + lengths + flutter);
            const auto index = Int4::floorOf(p);
            const auto lineStart = lineStarts[h / 4];
            const auto a = ((index & mask) + lineStart).gather(memory);
            const auto b = (((index + Int4::broadcast(1)) & mask) + lineStart).gather(memory);
            const auto read = a + (b - a) * (p - index.toFloat());
            auto damp = Float4::load(&dampStates[h]);
            damp = damp + (read - damp) * damping;
            damp.store(&dampStates[h]);
            const auto gain = Float4::load(&chunk.segments[segment].tankGains[h]);
            (((one - gain) * frozen + gain) * damp).store(&chunk.tank[j][h]);
        }
    }
}

#if HALCYRA_HAS_WIDE
// readTank with all eight lines in one register and the reads gathered.
HALCYRA_WIDE void CloudEngine::readTankWide(int length, bool moving)
{
    const auto one = Float8::broadcast(1.0f);
    const auto fullTurn = Float8::broadcast(twoPi);
    const auto mask = Int8::broadcast(tankMask);
    const auto stride = tankLineStride;
    const auto lineStart = Int8::of(0, stride, 2 * stride, 3 * stride, 4 * stride, 5 * stride, 6 * stride, 7 * stride);
    const auto baseLengths = Float8::load(tankBaseMs);
    const auto ms = Float8::broadcast(sampleRate / 1000.0f);
    const auto settledLengths = Float8::load(tankLengths.data());
    const auto settledDepth = Float8::broadcast(modDepth);
    const auto steps = Float8::load(phaseSteps.data());
    const auto* memory = tankMemory.data();
    auto phase = Float8::load(phases.data());
    auto damp = Float8::load(dampStates.data());

    for (int segment = 0; segment < chunk.segmentCount; ++segment)
    {
        const auto gain = Float8::load(chunk.segments[segment].tankGains);
        const auto end = chunk.segmentEnd(segment, length);
        for (int j = chunk.segments[segment].from; j < end; ++j)
        {
            const auto t = chunk.flutter[j];
            const auto r2 = chunk.drift[j];
            const auto evenFlutter = (1.0f - 0.25f * r2) * t;
            const auto oddFlutter = (1.0f + 0.25f * r2) * t;
            const auto flutter = Float8::of(evenFlutter, oddFlutter, evenFlutter, oddFlutter, evenFlutter, oddFlutter, evenFlutter, oddFlutter);
            const auto newest = Float8::broadcast(static_cast<float>(((tankWrite + j) & tankMask) - 1));

            const auto modulation = sin8(phase);
            phase = phase + steps;
            phase = Float8::selectGreater(phase, fullTurn, phase - fullTurn, phase);

            const auto lengths = moving ? Float8::broadcast(chunk.size[j]) * baseLengths * ms : settledLengths;
            const auto depth = moving ? Float8::broadcast(chunk.modDepth[j]) : settledDepth;
            const auto p = newest - ((modulation + one) * depth + lengths + flutter);
            const auto index = Int8::floorOf(p);
            const auto a = ((index & mask) + lineStart).gather(memory);
            const auto b = (((index + Int8::broadcast(1)) & mask) + lineStart).gather(memory);
            const auto read = a + (b - a) * (p - index.toFloat());
            damp = damp + (read - damp) * Float8::broadcast(chunk.damping[j]);
            (((one - gain) * Float8::broadcast(chunk.freeze[j]) + gain) * damp).store(chunk.tank[j]);
        }
    }
    phase.store(phases.data());
    damp.store(dampStates.data());
}
#endif

// The reads line by line, so that what follows runs over four samples at a time. Whole groups
// of four: the rows past the chunk are never used.
void CloudEngine::transposeTank(int length)
{
    for (int j = 0; j < length; j += 4)
        for (int half = 0; half < numTankLines; half += 4)
        {
            Float4 rows[4];
            for (int k = 0; k < 4; ++k)
                rows[k] = Float4::load(&chunk.tank[j + k][half]);
            Float4::transpose(rows[0], rows[1], rows[2], rows[3]);
            for (int k = 0; k < 4; ++k)
                rows[k].store(&chunk.tankByLine[half + k][j]);
        }
}

void CloudEngine::writeOutputs(float* left, float* right, int length)
{
    const auto* y = chunk.tankByLine;
    const auto share = Float4::broadcast(0.6f);
    for (int j = 0; j < length; j += 4)
    {
        const auto line = [&](int i) { return Float4::load(y[i] + j); };
        const auto cloud = Float4::load(chunk.cloudWeight + j);
        (share * (line(0) + line(2) - line(4) + line(6)) + cloud * Float4::load(chunk.cloud[0] + j)).store(chunk.mixed[0] + j);
        (share * (line(1) - line(3) + line(5) + line(7)) + cloud * Float4::load(chunk.cloud[1] + j)).store(chunk.mixed[1] + j);
    }
#if HALCYRA_HAS_WIDE
    if (wide)
        filterOutputsWide(left, right, length);
    else
#endif
        filterOutputs(left, right, length);
}

// The tone filters, one sample after another.
void CloudEngine::filterOutputs(float* left, float* right, int length)
{
    // The filters in locals: the stores below cannot then touch them.
    auto high = highCut, low = lowCut;
    for (int s = 0; s < chunk.segmentCount; ++s)
    {
        high.takeCutoffOf(chunk.segments[s].highCut);
        low.takeCutoffOf(chunk.segments[s].lowCut);
        for (int j = chunk.segments[s].from; j < chunk.segmentEnd(s, length); ++j)
        {
            const auto filtered = low.highPass(high.lowPass(Float4::of(chunk.mixed[0][j], chunk.mixed[1][j], 0.0f, 0.0f)));
            alignas(16) float output[4];
            filtered.store(output);
            chunk.output[0][j] = left[j] = output[0];
            chunk.output[1][j] = right[j] = output[1];
        }
    }
    highCut = high;
    lowCut = low;
}

#if HALCYRA_HAS_WIDE
// The same, compiled for AVX2, whose three-operand forms save the register copies.
HALCYRA_WIDE void CloudEngine::filterOutputsWide(float* left, float* right, int length)
{
    filterOutputs(left, right, length);
}
#endif

void CloudEngine::runShimmer(int length)
{
    // The voice listens to the engine's previous output pair, which the chunk already holds.
    chunk.previous[0][0] = previousLeft;
    chunk.previous[1][0] = previousRight;
    std::copy_n(chunk.output[0], length - 1, chunk.previous[0] + 1);
    std::copy_n(chunk.output[1], length - 1, chunk.previous[1] + 1);
    shimmer.processBlock(chunk.previous[0], chunk.previous[1], chunk.freeze, chunk.shimmer[0], chunk.shimmer[1], length, wide);
    previousLeft = chunk.output[0][length - 1];
    previousRight = chunk.output[1][length - 1];

    for (int c = 0; c < 2; ++c)
    {
        auto* input = chunk.tankInput[c];
        for (int j = 0; j < length; ++j)
            input[j] = 0.45f * chunk.open[j] * chunk.cloud[c][j] + 0.55f * chunk.predelayed[c][j] + chunk.shimmer[c][j];
        AllpassStage::processSeries(diffusers[c], 4, input, allpassGains(2), length, allpassClock, wide);
    }
}

// Householder feedback, four samples at a time: every line hears every other; the inputs
// alternate between channels.
void CloudEngine::writeTank(int length)
{
    const auto* y = chunk.tankByLine;
    float* memory[numTankLines];
    for (int i = 0; i < numTankLines; ++i)
        memory[i] = tankMemory.data() + static_cast<size_t>(i) * static_cast<size_t>(tankLineStride);
    const auto mask = tankMask;
    const auto capacity = tankCapacitySamples;
    const auto first = tankWrite;
    const auto quarter = Float4::broadcast(0.25f);
    const auto inputShare = Float4::broadcast(0.4f);

    for (int j = 0; j < length; j += 4)
    {
        auto sum = Float4::load(y[0] + j);
        for (int i = 1; i < numTankLines; ++i)
            sum = sum + Float4::load(y[i] + j);
        const auto mixed = quarter * sum;
        const Float4 inputs[2] = { Float4::load(chunk.tankInput[0] + j) * inputShare, Float4::load(chunk.tankInput[1] + j) * inputShare };
        Float4 lines[numTankLines];
        auto largest = Float4::broadcast(0.0f);
        for (int i = 0; i < numTankLines; ++i)
        {
            lines[i] = Float4::load(y[i] + j) - mixed + inputs[i & 1];
            largest = Float4::max(lines[i].magnitude(), largest);
        }

        const auto start = (first + j) & mask;
        if (j + 4 <= length && start + 4 <= capacity && !largest.anyMagnitudeAbove(1.0f))
        {
            for (int i = 0; i < numTankLines; ++i)
                lines[i].store(memory[i] + start);
            continue;
        }
        // A loud sample is soft-clipped (which changes only its loud lines), the end of the chunk
        // or of the ring stored sample by sample.
        for (int i = 0; i < numTankLines; ++i)
        {
            alignas(16) float values[4];
            lines[i].store(values);
            for (int k = 0; k < std::min(4, length - j); ++k)
                memory[i][(start + k) & mask] = softClip(values[k]);
        }
    }
    tankWrite = (first + length) & mask;
}

void CloudEngine::prefetch(int length) const
{
    for (int c = 0; c < 2; ++c)
    {
        for (const auto& stage : smear[c])
            stage.prefetch(length, allpassClock);
        for (const auto& stage : loop[c])
            stage.prefetch(length, allpassClock);
        for (const auto& stage : diffusers[c])
            stage.prefetch(length, allpassClock);
    }

    // The cloud taps and the pre-delay, likewise.
    const auto ms = sampleRate / 1000.0f;
    for (int c = 0; c < 2; ++c)
    {
        alignas(16) float lengths[4];
        tapLengths[c].store(lengths);
        const auto* cloud = cloudLines[c].data();
        const auto cloudMask = cloudLines[c].getMask();
        for (const auto tapMs : lengths)
        {
            const auto first = cloudLines[c].getWriteIndex() - 1 - static_cast<int>(tapMs * smoothedSize * ms);
            for (int i = -32; i < length + 16; i += 16)
                __builtin_prefetch(cloud + ((first + i) & cloudMask));
        }
        const auto* predelay = predelayLines[c].data();
        const auto predelayMask = predelayLines[c].getMask();
        const auto from = predelayLines[c].getWriteIndex() - static_cast<int>(smoothedPredelay);
        for (int i = -16; i < length + 16; i += 16)
            __builtin_prefetch(predelay + ((from + i) & predelayMask));
    }

    // The tank lines from where this chunk's first reads fall (the modulation moves them by less
    // than a sample within a chunk), and where its writes go.
    const auto* memory = tankMemory.data();
    for (int h = 0; h < numTankLines; ++h)
    {
        const auto* line = memory + h * tankLineStride;
        const auto first = tankWrite - 1 - static_cast<int>(tankLengths[static_cast<size_t>(h)] + modDepth);
        for (int i = -16; i < length + 16; i += 16)
            __builtin_prefetch(line + ((first + i) & tankMask));
        for (int i = 0; i < length; i += 16)
            __builtin_prefetch(line + ((tankWrite + i) & tankMask), 1);
    }
}

void CloudEngine::processChunk(float* left, float* right, int length)
{
    // Short chunks (small host blocks) share one request for the next maxChunk samples.
    if (static_cast<int32_t>(allpassClock + static_cast<uint32_t>(length) - prefetchedUntil) > 0)
    {
        const auto ahead = std::max(length, maxChunk);
        prefetch(ahead);
        prefetchedUntil = allpassClock + static_cast<uint32_t>(ahead);
    }
    const auto moving = !controlsSettled();
    stepControls(length, moving);
    runPredelay(0, left, length);
    runPredelay(1, right, length);
    for (int channel = 0; channel < 2; ++channel)
    {
#if HALCYRA_HAS_WIDE
        if (wide)
            readCloudTapsWide(channel, length);
        else
#endif
            readCloudTaps(channel, length, 0);
    }
    feedCloudLine(0, length);
    feedCloudLine(1, length);
#if HALCYRA_HAS_WIDE
    if (wide)
        readTankWide(length, moving);
    else
#endif
        readTank(length, moving);
    transposeTank(length);
    writeOutputs(left, right, length);
    runShimmer(length);
    writeTank(length);
    allpassClock += static_cast<uint32_t>(length);
}

void CloudEngine::process(float* left, float* right, int numSamples)
{
    if (skipIfAsleep(left, right, numSamples))
    {
        std::fill_n(left, numSamples, 0.0f);
        std::fill_n(right, numSamples, 0.0f);
        return;
    }
    asleep = false;

    const auto quietInput = isQuiet(left, right, numSamples);
    for (int offset = 0; offset < numSamples;)
    {
        const auto length = chunkLength(numSamples - offset);
        processChunk(left + offset, right + offset, length);
        offset += length;
    }
    noteQuiet(quietInput && isQuiet(left, right, numSamples), numSamples);
}

//==============================================================================
bool CloudEngine::isQuiet(const float* left, const float* right, int numSamples)
{
    // Branch-free, so that it vectorises; a value that is not a number is not quiet.
    int loud = 0;
    for (int i = 0; i < numSamples; ++i)
        loud |= static_cast<int>(!(std::abs(left[i]) <= quietLevel)) | static_cast<int>(!(std::abs(right[i]) <= quietLevel));
    return loud == 0;
}

bool CloudEngine::skipIfAsleep(const float* left, const float* right, int numSamples)
{
    if (!asleep || !canSleep() || !isQuiet(left, right, numSamples))
        return false;
    stepAsleep(numSamples);
    return true;
}

// Nothing that processing would move, other than positions, phases and the random modulators,
// may move while asleep: freeze and its fade, the size and pre-delay glides, the settings' glides.
// A faded freeze ends a hair above 0, where a step no longer moves it (flushed to zero): it no
// longer changes a single bit of what the engine computes.
bool CloudEngine::canSleep() const
{
    return sleepAllowed && !settings.freeze && z < 1.0e-30f && freezeSettled() && predelaySettled() && controlsSettled();
}

void CloudEngine::noteQuiet(bool quiet, int length)
{
    quietSamples = quiet ? std::min(quietSamples + length, sleepAfter) : 0;
    if (quietSamples < sleepAfter || !canSleep())
        return;
    // One look at everything held; louder than quiet somewhere (a loop still ringing below an
    // output that cancels it), look again a full line later.
    if (heldPeak() <= quietLevel)
        fallAsleep();
    else
        quietSamples = 0;
}

float CloudEngine::heldPeak() const
{
    auto peak = std::max(peakMagnitude(tankMemory.data(), tankMemory.size()), shimmer.peak());
    for (int c = 0; c < 2; ++c)
    {
        peak = std::max({ peak, cloudLines[c].peak(), predelayLines[c].peak(), std::abs(cloudLows[c]) });
        for (const auto& stage : smear[c])
            peak = std::max(peak, stage.peak());
        for (const auto& stage : loop[c])
            peak = std::max(peak, stage.peak());
        for (const auto& stage : diffusers[c])
            peak = std::max(peak, stage.peak());
    }
    for (const auto state : dampStates)
        peak = std::max(peak, std::abs(state));
    return std::max({ peak, highCut.peak(), lowCut.peak(), std::abs(previousLeft), std::abs(previousRight) });
}

void CloudEngine::fallAsleep()
{
    clear(); // what is dropped is at most quietLevel a value
    asleep = true;
}

// What a quiet block does to an engine that holds only zeros: every write position moves on, and
// the phases and random modulators step, sample by sample, with the arithmetic of processing.
void CloudEngine::stepAsleep(int length)
{
    stepModulatorsAsleep(length);
#if HALCYRA_HAS_WIDE
    if (wide)
        stepTankPhasesWide(length);
    else
#endif
        stepTankPhases(length);

    shimmer.skip(length);
    for (int c = 0; c < 2; ++c)
    {
        cloudLines[c].skip(length);
        predelayLines[c].skip(length);
    }
    tankWrite = (tankWrite + length) & tankMask;
    allpassClock += static_cast<uint32_t>(length);
    prefetchedUntil = allpassClock;
}

// The random modulators and the flutter phase as stepControls steps them. Between the samples on
// which either draws a new target (both draw from one source, in their order) only their glides
// move, which is all the samples but one in a second or more.
void CloudEngine::stepModulatorsAsleep(int length)
{
    for (int j = 0; j < length;)
    {
        const auto run = std::min({ length - j, random1.countdown - 1, random2.countdown - 1 });
        if (run <= 0)
        {
            random1.step(randomState);
            random2.step(randomState);
            stepFlutterPhase();
            ++j;
            continue;
        }
        random1.countdown -= run;
        random2.countdown -= run;
        auto value1 = random1.value, value2 = random2.value;
        for (int k = 0; k < run; ++k)
        {
            value1 += (random1.target - value1) * random1.coefficient;
            value2 += (random2.target - value2) * random2.coefficient;
            stepFlutterPhase();
        }
        random1.value = value1;
        random2.value = value2;
        j += run;
    }
}

// The tank's sine phases as readTank steps them.
void CloudEngine::stepTankPhases(int length)
{
    const auto fullTurn = Float4::broadcast(twoPi);
    auto low = Float4::load(&phases[0]), high = Float4::load(&phases[4]);
    const auto lowSteps = Float4::load(&phaseSteps[0]), highSteps = Float4::load(&phaseSteps[4]);
    for (int j = 0; j < length; ++j)
    {
        low = low + lowSteps;
        low = Float4::selectGreater(low, fullTurn, low - fullTurn, low);
        high = high + highSteps;
        high = Float4::selectGreater(high, fullTurn, high - fullTurn, high);
    }
    low.store(&phases[0]);
    high.store(&phases[4]);
}

#if HALCYRA_HAS_WIDE
// As readTankWide steps them.
HALCYRA_WIDE void CloudEngine::stepTankPhasesWide(int length)
{
    const auto fullTurn = Float8::broadcast(twoPi);
    const auto steps = Float8::load(phaseSteps.data());
    auto phase = Float8::load(phases.data());
    for (int j = 0; j < length; ++j)
    {
        phase = phase + steps;
        phase = Float8::selectGreater(phase, fullTurn, phase - fullTurn, phase);
    }
    phase.store(phases.data());
}
#endif

} // namespace halcyra
