#include "ControlSchedule.h"

#include "StableMath.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

namespace
{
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

void ControlSchedule::prepare(float newSampleRate, const EngineSettings& newSettings, const std::array<float, 2>& newLoopDelays)
{
    sampleRate = newSampleRate;
    settingsApplied = false;
    dampingApplied = highCutApplied = lowCutApplied = -1.0f; // none yet at this rate
    loopDelays = newLoopDelays;

    sizeCoefficient = onePole(0.06f * sampleRate);
    freezeCoefficient = onePole(0.04f * sampleRate);
    glides.setCoefficient(onePole(0.03f * sampleRate));
    // The longest cloud tap moves the most with the size.
    const auto longestTap = std::max(topology::longestTapMs(0), topology::longestTapMs(1)) * sampleRate / 1000.0f;
    sizeGrowthLimit = maxDelayGrowth / longestTap;
    sizeShrinkLimit = maxDelayShrink / longestTap;
    random1.setRate(sampleRate, 0.85f);
    random2.setRate(sampleRate, 0.37f);

    setSettings(newSettings);
    glides.snap();
    glidesAhead = false;
    applyGlides();

    smoothedSize = settings.size;
    // Rounded as it always was (the target rounds in another order, so the first samples may glide
    // by an ulp and land): the engine's samples stay what they were.
    smoothedPredelay = std::clamp(settings.predelay, 0.0f, topology::maxPredelayMs) * sampleRate / 1000.0f;
    z = settings.freeze ? 1.0f : 0.0f;
}

bool ControlSchedule::setSettings(const EngineSettings& newSettings)
{
    auto checked = finite(newSettings);
    checked.size = std::min(std::max(checked.size, topology::minSize), topology::maxSize);
    // While a setting glides, its coefficients follow only at the marks of the engine's clock:
    // the same settings given again at a block boundary change nothing.
    if (settingsApplied && checked == settings)
        return false;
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

    flutterIncrement = 39.584068f / sampleRate; // a 6.3 Hz sine
    modIncrement = (settings.mod * 0.55f + 0.12f) * twoPi / sampleRate;
    applyGlides();
    return true;
}

void ControlSchedule::followGlides()
{
    const auto f = glides[SettingGlides::flutter];
    flutterDepthSine = sineFlutterDepth(f);
    flutterDepthRandom = randomFlutterDepth(f);
    modDepth = modulationDepth(glides[SettingGlides::modDepth]);
}

void ControlSchedule::applyGlides()
{
    const auto sr = sampleRate;
    decayTime = glides[SettingGlides::decay] * 0.935f;
    followGlides();

    const auto b = glides[SettingGlides::blur];
    now.smearGain = 0.64f * b;
    now.loopGain = 0.68f * b;
    now.diffuserGain = 0.72f * glides[SettingGlides::diffusion];
    now.cloudWeight = 0.62f - 0.22f * b;

    // The tangents and the exponential only when their glide moved.
    if (glides[SettingGlides::highcut] != highCutApplied)
    {
        highCutApplied = glides[SettingGlides::highcut];
        now.highCut = ToneFilter::cutoffFor(highCutApplied, 200.0f, 20000.0f, sr);
    }
    if (glides[SettingGlides::lowcut] != lowCutApplied)
    {
        lowCutApplied = glides[SettingGlides::lowcut];
        now.lowCut = ToneFilter::cutoffFor(lowCutApplied, 10.0f, 2000.0f, sr);
    }
    // 20 kHz at no damping down to 1.1 kHz at full damping.
    if (glides[SettingGlides::damping] != dampingApplied)
    {
        dampingApplied = glides[SettingGlides::damping];
        const auto dampCutoff = std::min(std::max(20000.0f * stablePow(0.055f, dampingApplied), 1.0f), 0.49f * sr);
        now.dampCoefficient = 1.0f - stableExp(-twoPi * dampCutoff / sr);
    }

    updateDelays(smoothedSize);
}

void ControlSchedule::updateDelays(float size)
{
    delaysSize = size;
    const auto ms = sampleRate / 1000.0f;
    const auto flutterDepth = flutterDepthSine + flutterDepthRandom;
    const auto decaySamples = sampleRate * decayTime;

    // Gains that lose 60 dB in T seconds over each path's longest modulated length.
    for (int i = 0; i < topology::tankLines; ++i)
    {
        const auto length = size * topology::tankBaseMs[static_cast<size_t>(i)] * ms;
        now.tankLengths[static_cast<size_t>(i)] = length;
        now.tankGains[static_cast<size_t>(i)] = stableTenTo(-3.0f * (length + modDepth + flutterDepth) / decaySamples);
    }
    // The path that leaves line j at its longest tap and passes the other channel's loop all-passes.
    for (int j = 0; j < 2; ++j)
    {
        const auto length = size * topology::longestTapMs(j) * ms + flutterDepth + loopDelays[static_cast<size_t>(1 - j)];
        now.cloudGains[static_cast<size_t>(j)] = stableTenTo(-3.0f * length / decaySamples);
    }
}

int ControlSchedule::chunkLength(int remaining) const
{
    // Chunks stay shorter than the shortest tank line and cloud tap over the whole chunk: the
    // smoothed size moves towards its target, and the lengths in use may still be those of an
    // earlier size. Within a chunk nothing read from a line was written in the same chunk.
    const auto ms = sampleRate / 1000.0f;
    const auto smallestSize = std::min({ smoothedSize, settings.size, delaysSize });
    const auto safe = floorToInt(smallestSize * topology::shortestFeedbackMs * ms) - 1;
    return std::max(1, std::min({ ControlChunk::maxLength, remaining, safe }));
}

float ControlSchedule::predelayTargetSamples() const
{
    return std::min(std::max(settings.predelay, 0.0f), topology::maxPredelayMs) * (sampleRate / 1000.0f);
}

// One step of the pre-delay's glide, or of freeze's fade, would leave it where it is.
bool ControlSchedule::predelaySettled() const
{
    const auto step = std::clamp((predelayTargetSamples() - smoothedPredelay) * sizeCoefficient, -maxDelayShrink, maxDelayGrowth);
    return smoothedPredelay + step == smoothedPredelay;
}

bool ControlSchedule::freezeSettled() const
{
    return z + ((settings.freeze ? 1.0f : 0.0f) - z) * freezeCoefficient == z;
}

// Nothing the size and the setting glides hold will move in the next samples.
bool ControlSchedule::controlsSettled() const
{
    return smoothedSize + (settings.size - smoothedSize) * sizeCoefficient == smoothedSize
           && delaysSize == smoothedSize // the size will not move again
           && !glides.isMoving() && !glidesAhead;
}

// A faded freeze ends a hair above 0, where a step no longer moves it (flushed to zero): it no
// longer changes a single bit of what the engine computes.
bool ControlSchedule::allowsSleep() const
{
    return !settings.freeze && z < 1.0e-30f && freezeSettled() && predelaySettled() && controlsSettled();
}

// One sample of the size and the gliding settings, and at a mark the lengths, gains and
// coefficients that follow them.
void ControlSchedule::stepGlides(bool atMark)
{
    smoothedSize += std::clamp((settings.size - smoothedSize) * sizeCoefficient, -sizeShrinkLimit, sizeGrowthLimit);
    if (glides.isMoving())
    {
        glides.step();
        followGlides();
        glidesAhead = true;
    }
    if (!atMark)
        return;
    if (glidesAhead)
    {
        applyGlides();
        glidesAhead = glides.isMoving();
    }
    else if (smoothedSize != delaysSize) // unchanged size: the same lengths and gains
        updateDelays(smoothedSize);
}

} // namespace halcyra
