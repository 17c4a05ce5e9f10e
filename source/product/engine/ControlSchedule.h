// When and how the engine's controls move: the settings as limited, the size, pre-delay and
// freeze glides, the setting glides with the coefficients that follow them at every 32nd sample
// of the engine's own clock (wherever the host's blocks begin), the random modulators and the
// flutter. For each chunk it writes the per-sample controls and one record of coefficients per
// segment between those marks; the stages only read them.
#pragma once

#include <algorithm>

#include "AllpassStage.h"
#include "EngineMath.h"
#include "EngineSettings.h"
#include "EngineTopology.h"
#include "RandomModulator.h"
#include "SettingGlides.h"
#include "ToneFilter.h"

#include <array>
#include <cstdint>

namespace halcyra
{

// What follows the gliding settings, recomputed at the 32-sample marks while they glide.
struct Coefficients
{
    alignas(32) std::array<float, topology::tankLines> tankGains {};
    alignas(32) std::array<float, topology::tankLines> tankLengths {}; // in samples, at the size of the update
    std::array<float, 2> cloudGains { 0.5f, 0.5f }; // of the path into each cloud line
    float smearGain = 0.0f, loopGain = 0.0f, diffuserGain = 0.0f;
    float cloudWeight = 0.5f;
    float dampCoefficient = 1.0f;
    ToneFilter::Cutoff highCut, lowCut;
};

// The controls of one chunk, sample by sample, and its coefficient segments.
struct ControlChunk
{
    static constexpr int maxLength = 128;
    static constexpr int padded = maxLength + 8; // whole groups of eight may be read

    alignas(32) float size[padded] {};
    alignas(32) float predelay[padded] {}; // in samples
    alignas(32) float freeze[padded] {};   // z: 0 running, 1 frozen
    // The damping one-poles' coefficient, 1 when frozen: the tank's lines and the cloud loop's
    // feedback low-pass both use it.
    alignas(32) float damping[padded] {};
    alignas(32) float open[padded] {};     // 1 - z
    alignas(32) float flutter[padded] {};  // t, in samples
    alignas(32) float drift[padded] {};    // r2, the slow random modulator
    alignas(32) float modDepth[padded] {}; // the tank's sine depth in samples, while moving

    // Moving: the size and the modulation depth may change from sample to sample. Settled, the
    // tank's lengths are the segment's and its depth is settledModDepth, the same bits throughout.
    bool moving = false;
    float settledModDepth = 0.0f;

    struct Segment
    {
        int from = 0, to = 0;
        Coefficients coefficients;
    };
    Segment segments[maxLength / 32 + 2];
    int segmentCount = 0;
};

// One of the chunk's all-pass gains, segment by segment, as the runs AllpassStage takes; returns
// how many.
inline int allpassRuns(const ControlChunk& chunk, float Coefficients::*gain, AllpassStage::GainRun* runs)
{
    for (int s = 0; s < chunk.segmentCount; ++s)
        runs[s] = { chunk.segments[s].from, chunk.segments[s].to, chunk.segments[s].coefficients.*gain };
    return chunk.segmentCount;
}

class ControlSchedule
{
public:
    // `loopDelays[c]`: the two loop all-passes of channel c, in samples.
    void prepare(float sampleRate, const EngineSettings& settings, const std::array<float, 2>& loopDelays);
    // False when nothing changed (nearly every block): then nothing is computed again.
    bool setSettings(const EngineSettings& settings);
    const EngineSettings& getSettings() const { return settings; }
    float getSampleRate() const { return sampleRate; }
    // The tank's sine rate, radians per sample for line 0.
    float modulationIncrement() const { return modIncrement; }

    // The length of the next chunk: shorter than the shortest feedback delay throughout it.
    int chunkLength(int remaining) const;
    // Steps every control over the chunk's samples, the first at `clock` (samples since
    // preparation).
    void fill(ControlChunk& chunk, int length, uint32_t clock);
    // What `length` samples of silence do to the controls of an engine asleep: only the random
    // modulators and the flutter phase move.
    void stepAsleep(int length);
    // No control moves: no glide, no freeze or its fade. An engine may sleep.
    bool allowsSleep() const;

    // The tank lengths and the reverb-time gains of the tank and the cloud loop, for a size.
    void updateDelays(float size);

    const Coefficients& current() const { return now; }
    float getSmoothedSize() const { return smoothedSize; }
    float getSmoothedPredelay() const { return smoothedPredelay; }
    // The largest size and pre-delay (in samples) the lines can be read at until the next call:
    // the glides move from where they are towards their targets, and the tank may still use the
    // lengths of an earlier size.
    float reachableSize() const { return std::max({ smoothedSize, settings.size, delaysSize }); }
    float reachablePredelay() const { return std::max(smoothedPredelay, predelayTargetSamples()); }
    float getFreezeAmount() const { return z; }
    float getModDepth() const { return modDepth; }

private:
    bool controlsSettled() const;
    bool predelaySettled() const;
    bool freezeSettled() const;
    float predelayTargetSamples() const;
    // The coefficients for the glides' values, then updateDelays.
    void applyGlides();
    void followGlides(); // the depths, read every sample
    float sineFlutterDepth(float flutter) const { return flutter * 0.22f * sampleRate / 1000.0f; }
    float randomFlutterDepth(float flutter) const { return flutter * 2.4f * sampleRate / 1000.0f; }
    float modulationDepth(float mod) const { return mod * 0.0035f * sampleRate; }
    void stepGlides(bool atMark);
    void stepGlidingControls(ControlChunk& chunk, int length, uint32_t clock);
    void stepPredelayAndFreeze(ControlChunk& chunk, int length);
    void stepModulators(ControlChunk& chunk, int length);
    void computeFlutter(ControlChunk& chunk, int length);
    void addSegment(ControlChunk& chunk, int from);
    // The flutter's sine phase one sample on, wrapped once it passes a full turn.
    static float nextFlutterPhase(float phase, float increment)
    {
        phase += increment;
        return phase > twoPi ? phase - twoPi : phase;
    }

    float sampleRate = 44100.0f;
    EngineSettings settings;
    bool settingsApplied = false; // settings holds what the coefficients were computed from
    SettingGlides glides;
    bool glidesAhead = false; // the glides moved since their coefficients were last computed
    float decayTime = 8.0f * 0.935f; // T: the tank's 60 dB decay time in seconds
    std::array<float, 2> loopDelays {};
    Coefficients now;
    float dampingApplied = -1.0f, highCutApplied = -1.0f, lowCutApplied = -1.0f; // what they were computed for

    float smoothedSize = 1.0f;
    float delaysSize = -1.0f; // the size the current lengths and gains were computed for
    float smoothedPredelay = 0.0f;
    float z = 0.0f;
    float sizeCoefficient = 0.001f;
    float freezeCoefficient = 0.001f;
    // Size and pre-delay glide with the one-pole, but their delays never change faster than this
    // many samples per sample: a read that moves bends the pitch of what it reads, and faster
    // moves turn a glide into a shriek (or play the line backwards). Growing bends down by an
    // octave at most; shrinking bends up by a major third at most, as what circulates in a
    // shrinking loop climbs again on every pass.
    static constexpr float maxDelayGrowth = 0.5f;
    static constexpr float maxDelayShrink = 0.25f;
    float sizeGrowthLimit = 1.0f, sizeShrinkLimit = 1.0f; // per sample

    float flutterDepthSine = 0.0f;
    float flutterDepthRandom = 0.0f;
    float flutterIncrement = 0.0f;
    float flutterPhase = 0.0f;
    float modDepth = 0.0f;
    float modIncrement = 0.0f;
    RandomModulator random1, random2; // r1 (about 0.85 Hz) moves the flutter, r2 (0.37 Hz) the lean
    uint32_t randomState = 0x51a7c0deu;

    // Per-sample scratch of the flutter's depths.
    alignas(32) float sineDepths[ControlChunk::padded] {};
    alignas(32) float randomDepths[ControlChunk::padded] {};
    alignas(32) float flutterPhases[ControlChunk::padded] {};
};

} // namespace halcyra
