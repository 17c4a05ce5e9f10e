#include "ControlSchedule.h"

#include "Lanes.h"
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

// t, the flutter in samples, lanes samples at a time from `from`; returns how far it got.
template <typename F>
int flutterLanes(float* flutter, const float* phases, const float* sineDepths, const float* randomDepths, int from, int length)
{
    const auto one = F::broadcast(1.0f);
    auto j = from;
    for (; j + F::width <= length; j += F::width)
        ((lanes::sin(F::load(phases + j)) + one) * F::load(sineDepths + j) + (F::load(flutter + j) + one) * F::load(randomDepths + j))
            .store(flutter + j);
    return j;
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

void ControlSchedule::addSegment(ControlChunk& chunk, int from)
{
    auto& segment = chunk.segments[chunk.segmentCount++];
    segment.from = from;
    segment.coefficients = now;
}

void ControlSchedule::fill(ControlChunk& chunk, int length, uint32_t clock)
{
    chunk.segmentCount = 0;
    chunk.moving = !controlsSettled();
    if (chunk.moving)
        stepGlidingControls(chunk, length, clock);
    else
    {
        addSegment(chunk, 0);
        std::fill_n(chunk.size, length, smoothedSize);
        std::fill_n(sineDepths, length, flutterDepthSine);
        std::fill_n(randomDepths, length, flutterDepthRandom);
    }
    chunk.settledModDepth = modDepth;
    for (int s = 0; s < chunk.segmentCount; ++s)
        chunk.segments[s].to = s + 1 < chunk.segmentCount ? chunk.segments[s + 1].from : length;

    stepPredelayAndFreeze(chunk, length);
    stepModulators(chunk, length);
    computeFlutter(chunk, length);
}

// The size and the setting glides. At a mark of the engine's clock the coefficients follow them
// and a segment begins; between marks the steps run in short loops.
void ControlSchedule::stepGlidingControls(ControlChunk& chunk, int length, uint32_t clock)
{
    for (int from = 0; from < length;)
    {
        const auto sinceMark = static_cast<int>((clock + static_cast<uint32_t>(from)) & 31u);
        stepGlides(sinceMark == 0);
        const auto next = std::min(length, from + 32 - sinceMark);
        addSegment(chunk, from);
        chunk.size[from] = smoothedSize;
        sineDepths[from] = flutterDepthSine;
        randomDepths[from] = flutterDepthRandom;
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
            glides.stepRun(count, sineDepths + from + 1, chunk.modDepth + from + 1);
            glidesAhead = true;
            for (int j = from + 1; j < next; ++j)
            {
                const auto f = sineDepths[j];
                sineDepths[j] = sineFlutterDepth(f);
                randomDepths[j] = randomFlutterDepth(f);
                chunk.modDepth[j] = modulationDepth(chunk.modDepth[j]);
            }
            flutterDepthSine = sineDepths[next - 1];
            flutterDepthRandom = randomDepths[next - 1];
            modDepth = chunk.modDepth[next - 1];
        }
        else
        {
            std::fill(sineDepths + from + 1, sineDepths + next, flutterDepthSine);
            std::fill(randomDepths + from + 1, randomDepths + next, flutterDepthRandom);
            std::fill(chunk.modDepth + from + 1, chunk.modDepth + next, modDepth);
        }
        from = next;
    }
}

// The pre-delay's glide and freeze's fade; where a step leaves either as it is, every step of
// the chunk does.
void ControlSchedule::stepPredelayAndFreeze(ControlChunk& chunk, int length)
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
    for (int s = 0; s < chunk.segmentCount; ++s)
    {
        const auto coefficient = chunk.segments[s].coefficients.dampCoefficient;
        const auto from = chunk.segments[s].from, to = chunk.segments[s].to;
        if (!moves)
        {
            std::fill(chunk.freeze + from, chunk.freeze + to, freeze);
            std::fill(chunk.damping + from, chunk.damping + to, (1.0f - coefficient) * freeze + coefficient);
            std::fill(chunk.open + from, chunk.open + to, 1.0f - freeze);
            continue;
        }
        for (int j = from; j < to; ++j)
        {
            freeze += (target - freeze) * freezeCoefficient;
            chunk.freeze[j] = freeze;
            chunk.damping[j] = (1.0f - coefficient) * freeze + coefficient; // no damping when frozen
            chunk.open[j] = 1.0f - freeze;
        }
    }
    z = freeze;
}

// The random modulators (the fast r1, which `flutter` holds for now, and the slow r2) and the
// flutter's phase.
void ControlSchedule::stepModulators(ControlChunk& chunk, int length)
{
    // In locals: the stores to the chunk cannot then touch them.
    auto fast = random1, slow = random2;
    auto state = randomState;
    auto phase = flutterPhase;
    const auto increment = flutterIncrement;
    for (int j = 0; j < length; ++j)
    {
        chunk.flutter[j] = fast.step(state);
        chunk.drift[j] = slow.step(state);
        flutterPhases[j] = phase = nextFlutterPhase(phase, increment);
    }
    random1 = fast;
    random2 = slow;
    randomState = state;
    flutterPhase = phase;
}

void ControlSchedule::computeFlutter(ControlChunk& chunk, int length)
{
    const auto done = flutterLanes<Float4>(chunk.flutter, flutterPhases, sineDepths, randomDepths, 0, length);
    flutterLanes<Float1>(chunk.flutter, flutterPhases, sineDepths, randomDepths, done, length);
}

// As stepModulators steps them. Between the samples on which either modulator draws a new target
// (both draw from one source, in their order) only their glides move, which is all the samples
// but one in a second or more.
void ControlSchedule::stepAsleep(int length)
{
    // In locals, one loop for all three: the quickest way through a second of silence.
    auto fast = random1, slow = random2;
    auto phase = flutterPhase;
    for (int j = 0; j < length;)
    {
        auto run = std::min({ length - j, fast.stepsBeforeNextDraw(), slow.stepsBeforeNextDraw() });
        if (run <= 0)
        {
            fast.step(randomState);
            slow.step(randomState);
            phase = nextFlutterPhase(phase, flutterIncrement);
            ++j;
            continue;
        }
        fast.countDown(run);
        slow.countDown(run);
        for (int k = 0; k < run; ++k)
        {
            fast.glideOnce();
            slow.glideOnce();
            phase = nextFlutterPhase(phase, flutterIncrement);
        }
        j += run;
    }
    random1 = fast;
    random2 = slow;
    flutterPhase = phase;
}

} // namespace halcyra
