#include "CloudEngine.h"

#include "EngineMath.h"
#include "Float4.h"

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
    return 1.0f - std::exp(-1.0f / samples);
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
    sizeMemory();

    sizeCoefficient = onePole(0.06f * sampleRate);
    freezeCoefficient = onePole(0.04f * sampleRate);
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
    tankWrite = 0;
    tankMemory.assign(static_cast<size_t>(tankCapacitySamples) * numTankLines, 0.0f);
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
    settings = finite(newSettings);
    settings.size = std::min(std::max(settings.size, 0.1f), 3.0f);
    decayTime = std::max(settings.decay, 0.2f) * 0.935f;

    const auto f = clamp01(settings.flutter);
    flutterDepthSine = f * 0.22f * sr / 1000.0f;
    flutterDepthRandom = f * 2.4f * sr / 1000.0f;
    flutterIncrement = 39.584068f / sr;

    modIncrement = (settings.mod * 0.55f + 0.12f) * twoPi / sr;
    modDepth = clamp01(settings.mod) * 0.0035f * sr;
    for (int i = 0; i < numTankLines; ++i)
        phaseSteps[static_cast<size_t>(i)] = (1.0f + 0.137f * static_cast<float>(i)) * modIncrement;

    const auto b = clamp01(settings.blur);
    for (int c = 0; c < 2; ++c)
    {
        for (auto& stage : smear[c])
            stage.setGain(0.64f * b);
        for (auto& stage : loop[c])
            stage.setGain(0.68f * b);
        for (auto& stage : diffusers[c])
            stage.setGain(0.72f * clamp01(settings.diffusion));

    }

    highCut.setCutoff(settings.highcut, 200.0f, 20000.0f, sr);
    lowCut.setCutoff(settings.lowcut, 10.0f, 2000.0f, sr);
    shimmer.setSettings(settings.shimmer, settings.ratio, sr);

    // 20 kHz at no damping down to 1.1 kHz at full damping.
    const auto dampCutoff = std::min(std::max(20000.0f * std::pow(0.055f, clamp01(settings.damping)), 1.0f), 0.49f * sr);
    dampCoefficient = 1.0f - std::exp(-twoPi * dampCutoff / sr);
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
        tankGains[static_cast<size_t>(i)] = std::pow(10.0f, -3.0f * (length + modDepth + flutterDepth) / decaySamples);
    }

    for (int j = 0; j < 2; ++j)
    {
        const auto other = 1 - j;
        const auto loopDelay = static_cast<float>(loop[other][0].getDelay() + loop[other][1].getDelay());
        const auto length = size * cloudTapMs[j][3] * ms + flutterDepth + loopDelay;
        cloudGains[j] = std::pow(10.0f, -3.0f * length / decaySamples);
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

CloudEngine::ChannelInput CloudEngine::readCloud(int channel, float input, float open, float t, float r2)
{
    const auto ms = sampleRate / 1000.0f;
    auto& predelayLine = predelayLines[channel];
    predelayLine.write(input);
    const auto predelayed = predelayLine.read(smoothedPredelay) * open;

    // The four taps, each leaning with the slow random modulator by its own amount.
    auto& line = cloudLines[channel];
    const auto delay = (Float4::broadcast(1.0f) + tapSpreads[channel] * Float4::broadcast(r2)) * Float4::broadcast(t)
                       + tapLengths[channel] * Float4::broadcast(smoothedSize) * Float4::broadcast(ms);
    const auto p = Float4::broadcast(static_cast<float>(line.getWriteIndex() - 1)) - delay;
    const auto index = Int4::floorOf(p);
    const auto mask = Int4::broadcast(line.getMask());
    alignas(16) int32_t first[4], second[4];
    alignas(16) float taps[4];
    (index & mask).store(first);
    ((index + Int4::broadcast(1)) & mask).store(second);

    const auto* memory = line.data();
    const auto a = Float4::of(memory[first[0]], memory[first[1]], memory[first[2]], memory[first[3]]);
    const auto b = Float4::of(memory[second[0]], memory[second[1]], memory[second[2]], memory[second[3]]);
    (a + (b - a) * (p - index.toFloat())).store(taps);

    cloudTap3[channel] = taps[3];
    const auto cloud = cloudTapWeights[0] * taps[0] + cloudTapWeights[1] * taps[1] + cloudTapWeights[2] * taps[2]
                       + cloudTapWeights[3] * taps[3];
    return { predelayed, cloud };
}

void CloudEngine::feedCloud(int channel, float predelayed, float dampEffective, float freezeAmount)
{
    auto smeared = predelayed;
    for (auto& stage : smear[channel])
        smeared = stage.process(smeared, allpassClock);

    // The other line's longest tap, damped and smeared twice more, closes the cross-coupled loop.
    const auto other = 1 - channel;
    auto& low = cloudLows[channel];
    low += (cloudTap3[other] - low) * dampEffective;
    auto looped = low;
    for (auto& stage : loop[channel])
        looped = stage.process(looped, allpassClock);

    const auto g = cloudGains[other];
    cloudLines[channel].write(softClip(((1.0f - g) * freezeAmount + g) * looped + smeared));
}

void CloudEngine::runTank(float inLeft, float inRight, float dampEffective, float freezeAmount, float t, float r2, float* y)
{
    // Even lines lean one way with the slow random modulator, odd lines the other.
    const auto evenFlutter = (1.0f - 0.25f * r2) * t;
    const auto oddFlutter = (1.0f + 0.25f * r2) * t;
    const auto flutter = Float4::of(evenFlutter, oddFlutter, evenFlutter, oddFlutter);
    const auto one = Float4::broadcast(1.0f);
    const auto fullTurn = Float4::broadcast(twoPi);
    const auto depth = Float4::broadcast(modDepth);
    const auto newest = Float4::broadcast(static_cast<float>(tankWrite - 1));
    const auto mask = Int4::broadcast(tankMask);

    // Four lines at a time: the sine of each phase (read before the phase steps), the modulated
    // read position, and where its two neighbouring samples sit in the interleaved memory.
    alignas(16) int32_t first[numTankLines], second[numTankLines];
    alignas(16) float fractions[numTankLines];
    for (size_t h = 0; h < numTankLines; h += 4)
    {
        auto phase = Float4::load(&phases[h]);
        const auto modulation = sin4(phase);
        phase = phase + Float4::load(&phaseSteps[h]);
        Float4::selectGreater(phase, fullTurn, phase - fullTurn, phase).store(&phases[h]);

        const auto p = newest - ((modulation + one) * depth + Float4::load(&tankLengths[h]) + flutter);
        const auto index = Int4::floorOf(p);
        (p - index.toFloat()).store(fractions + h);
        const auto lane = Int4::of(0, 1, 2, 3) + Int4::broadcast(static_cast<int>(h));
        ((index & mask).shiftedLeft(3) + lane).store(first + h);
        (((index + Int4::broadcast(1)) & mask).shiftedLeft(3) + lane).store(second + h);
    }

    const auto* memory = tankMemory.data();
    const auto damping = Float4::broadcast(dampEffective);
    const auto frozen = Float4::broadcast(freezeAmount);
    for (size_t h = 0; h < numTankLines; h += 4)
    {
        const auto a = Float4::of(memory[first[h]], memory[first[h + 1]], memory[first[h + 2]], memory[first[h + 3]]);
        const auto b = Float4::of(memory[second[h]], memory[second[h + 1]], memory[second[h + 2]], memory[second[h + 3]]);
        const auto read = a + (b - a) * Float4::load(fractions + h);
        auto damp = Float4::load(&dampStates[h]);
        damp = damp + (read - damp) * damping;
        damp.store(&dampStates[h]);
        const auto gain = Float4::load(&tankGains[h]);
        (((one - gain) * frozen + gain) * damp).store(y + h);
    }

    float sum = 0.0f;
    for (int i = 0; i < numTankLines; ++i)
        sum += y[i];

    // Householder feedback: every line hears every other; the inputs alternate between channels.
    auto* slot = &tankMemory[static_cast<size_t>(tankWrite) * numTankLines];
    const auto input = Float4::of(inLeft, inRight, inLeft, inRight) * Float4::broadcast(0.4f);
    const auto mixed = Float4::broadcast(0.25f * sum);
    const auto low = Float4::load(y) - mixed + input;
    const auto high = Float4::load(y + 4) - mixed + input;
    low.store(slot);
    high.store(slot + 4);
    if (low.anyMagnitudeAbove(1.0f) || high.anyMagnitudeAbove(1.0f))
        for (int i = 0; i < numTankLines; ++i)
            slot[i] = softClip(slot[i]);
    tankWrite = (tankWrite + 1) & tankMask;
}

void CloudEngine::process(float* left, float* right, int numSamples)
{
    const auto ms = sampleRate / 1000.0f;
    const auto predelayTarget = std::min(std::max(settings.predelay, 0.0f), 400.0f) * ms;
    const auto freezeTarget = settings.freeze ? 1.0f : 0.0f;

    for (int s = 0; s < numSamples; ++s)
    {
        smoothedSize += (settings.size - smoothedSize) * sizeCoefficient;
        smoothedPredelay += (predelayTarget - smoothedPredelay) * sizeCoefficient;
        z += (freezeTarget - z) * freezeCoefficient;
        if ((s & 31) == 0 && smoothedSize != delaysSize) // unchanged size: the same lengths and gains
            updateDelays(smoothedSize);

        const auto dampEffective = (1.0f - dampCoefficient) * z + dampCoefficient; // no damping when frozen
        const auto open = 1.0f - z;
        const auto r1 = random1.step(randomState);
        const auto r2 = random2.step(randomState);

        flutterPhase += flutterIncrement;
        if (flutterPhase > twoPi)
            flutterPhase -= twoPi;
        const auto t = (fastSin(flutterPhase) + 1.0f) * flutterDepthSine + (r1 + 1.0f) * flutterDepthRandom;

        const auto inputLeft = readCloud(0, left[s], open, t, r2);
        const auto inputRight = readCloud(1, right[s], open, t, r2);
        feedCloud(0, inputLeft.predelayed, dampEffective, z);
        feedCloud(1, inputRight.predelayed, dampEffective, z);

        float shimmerLeft = 0.0f, shimmerRight = 0.0f;
        shimmer.process(previousLeft, previousRight, z, shimmerLeft, shimmerRight);

        auto tankLeft = 0.45f * open * inputLeft.cloud + 0.55f * inputLeft.predelayed + shimmerLeft;
        auto tankRight = 0.45f * open * inputRight.cloud + 0.55f * inputRight.predelayed + shimmerRight;
        for (auto& stage : diffusers[0])
            tankLeft = stage.process(tankLeft, allpassClock);
        for (auto& stage : diffusers[1])
            tankRight = stage.process(tankRight, allpassClock);
        ++allpassClock;

        float y[numTankLines];
        runTank(tankLeft, tankRight, dampEffective, z, t, r2, y);

        const auto outLeft = 0.6f * (y[0] + y[2] - y[4] + y[6]) + cloudWeight * inputLeft.cloud;
        const auto outRight = 0.6f * (y[1] - y[3] + y[5] + y[7]) + cloudWeight * inputRight.cloud;
        const auto filtered = lowCut.highPass(highCut.lowPass(Float4::of(outLeft, outRight, 0.0f, 0.0f)));
        alignas(16) float output[4];
        filtered.store(output);
        previousLeft = output[0];
        previousRight = output[1];
        left[s] = previousLeft;
        right[s] = previousRight;
    }
}

} // namespace halcyra
