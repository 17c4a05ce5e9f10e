// ControlSchedule, chunk by chunk: the controls of every sample and the coefficient segments.
#include "ControlSchedule.h"

#include "Lanes.h"

#include <algorithm>

namespace halcyra
{

namespace
{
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
    for (int j = 0; j < length;)
    {
        // Runs of samples on which neither modulator draws, with their glides alone.
        const auto run = std::min({ length - j, fast.stepsBeforeNextDraw(), slow.stepsBeforeNextDraw() });
        if (run <= 0)
        {
            chunk.flutter[j] = fast.step(state);
            chunk.drift[j] = slow.step(state);
            flutterPhases[j] = phase = nextFlutterPhase(phase, increment);
            ++j;
            continue;
        }
        fast.countDown(run);
        slow.countDown(run);
        for (const auto end = j + run; j < end; ++j)
        {
            fast.glideOnce();
            slow.glideOnce();
            chunk.flutter[j] = fast.value;
            chunk.drift[j] = slow.value;
            flutterPhases[j] = phase = nextFlutterPhase(phase, increment);
        }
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
