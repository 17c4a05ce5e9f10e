// The reverb engine: a smoothed pre-delay, six smearing all-passes per channel feeding a
// cross-coupled pair of long "cloud" lines read at four taps, and an eight-line feedback delay
// network (Householder mix) fed by the pre-delayed input, the cloud taps and the shimmer voice,
// with slow sine and fast "flutter" modulation, damping, reverb-time gains, freeze, and high and
// low cut on the output. Stereo in, stereo out, 100 % wet, in place. Standard library only:
// everything is allocated in prepare(); process() never allocates.
#pragma once

#include "AllpassStage.h"
#include "DelayLine.h"
#include "EngineSettings.h"
#include "Float4.h"
#include "Float8.h"
#include "RandomModulator.h"
#include "SettingGlides.h"
#include "ShimmerVoice.h"
#include "ToneFilter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace halcyra
{

class CloudEngine
{
public:
    static constexpr int numTankLines = 8;
    static constexpr int maxBlock = 256;

    // Sizes and clears every buffer for the sample rate, sets the smoothing and modulation
    // constants, applies the settings and snaps the smoothed values to them.
    void prepare(float sampleRate, const EngineSettings& settings);

    // Every coefficient, once per block; ends with updateDelays(). Decay, flutter, blur, damping,
    // diffusion, mod depth and the tone filters glide to a new setting over about 30 ms (their
    // coefficients follow every 32 samples, the flutter and mod depths every sample).
    void setSettings(const EngineSettings& settings);
    // Tank lengths and the reverb-time gains of the tank and the cloud loop, for a size.
    void updateDelays(float size);

    // In place, at most maxBlock samples per call.
    void process(float* left, float* right, int numSamples);

    // Silence is nearly free. Once the input and the output have stayed at or below quietLevel
    // (-140 dBFS) for as long as the longest line, and a look at everything the engine holds
    // finds nothing above it, the engine empties its lines and sleeps: a quiet block then only
    // steps the positions, phases and random modulators exactly as processing would, so the
    // first louder input sample wakes an engine that is, to the bit, the one that never slept,
    // save for what it dropped (at most quietLevel a value: a few 1e-7 at the output). It never
    // sleeps while frozen, while freeze fades or while a setting glides.
    static constexpr float quietLevel = 1.0e-7f;
    bool isAsleep() const { return asleep; }
    // A quiet block of an engine asleep: stepped, true (its output is silence). Otherwise false,
    // and process() must run (it wakes the engine).
    bool skipIfAsleep(const float* left, const float* right, int numSamples);
    // Tests compare with an engine that never sleeps.
    void setSleepAllowed(bool allowed) { sleepAllowed = allowed; }
    // Whether every sample is at or below quietLevel.
    static bool isQuiet(const float* left, const float* right, int numSamples);

    // Silences every line and filter; positions, phases, smoothed values and modulators stay.
    void clear();

    // Whether the eight-wide code may run where the processor has it (it does by default). Both
    // paths give the same samples; tests run each.
    void setWideVectors(bool allowed) { wide = allowed && hasWideVectors(); }
    bool usesWideVectors() const { return wide; }

    // Sum of the shimmer voice's squared outputs since the last call, then 0.
    float takeShimmerEnergy() { return shimmer.takeEnergy(); }

    // For tests and measurements.
    // Bytes of every line and all-pass buffer, all sized in prepare().
    std::size_t memoryBytes() const;
    int tankCapacity() const { return tankCapacitySamples; }
    int cloudCapacity() const { return cloudLines[0].capacity(); }
    int predelayCapacity() const { return predelayLines[0].capacity(); }
    int shimmerCapacity() const { return shimmer.lineCapacity(); }
    int smearDelay(int channel, int stage) const { return smear[channel][stage].getDelay(); }
    float tankLength(int line) const { return tankLengths[static_cast<size_t>(line)]; }
    float tankGain(int line) const { return tankGains[static_cast<size_t>(line)]; }
    float getCloudGain(int channel) const { return cloudGains[channel]; }
    float getCloudWeight() const { return cloudWeight; }
    float getDampCoefficient() const { return dampCoefficient; }
    float getFreezeAmount() const { return z; }
    float getSmoothedSize() const { return smoothedSize; }

private:
    // The engine runs in chunks no longer than its shortest feedback delay: within one, nothing
    // read from a line was written in the same chunk, so each stage can run over the whole chunk
    // before the next (the all-passes several samples at a time), with the arithmetic, and so the
    // output, of one sample at a time.
    static constexpr int maxChunk = 128;

    // Per-sample values of the chunk being processed, stage by stage.
    struct Chunk
    {
        float size[maxChunk], predelay[maxChunk], freeze[maxChunk], damping[maxChunk], open[maxChunk];
        float sineDepth[maxChunk], randomDepth[maxChunk], modDepth[maxChunk]; // the depths, gliding
        float flutterPhase[maxChunk], flutter[maxChunk], drift[maxChunk]; // t and the slow random r2
        float predelayed[2][maxChunk], cloud[2][maxChunk], longestTap[2][maxChunk];
        float smeared[2][maxChunk], looped[2][maxChunk], fed[maxChunk];
        float output[2][maxChunk], shimmer[2][maxChunk], tankInput[2][maxChunk];
        float previous[2][maxChunk]; // the output pair before each sample, what the shimmer hears
        alignas(16) float tank[maxChunk][numTankLines]; // the lines' damped, gained reads
        alignas(16) float tankByLine[numTankLines][maxChunk]; // the same, line by line
        alignas(16) float mixed[2][maxChunk]; // the output pair before the tone filters

        // The coefficients the glides update at 32-sample marks: per sample, or per segment
        // between marks.
        float allpassGains[3][maxChunk]; // smear, loop, diffusers
        float cloudGains[2][maxChunk], cloudWeight[maxChunk], dampCoefficient[maxChunk];
        struct Segment
        {
            int from = 0;
            alignas(16) float tankGains[numTankLines] {};
            ToneFilter highCut, lowCut;
        };
        Segment segments[maxChunk / 32 + 2];
        int segmentCount = 0;
        int segmentEnd(int segment, int length) const { return segment + 1 < segmentCount ? segments[segment + 1].from : length; }
    };
    // A chunk of one segment has one gain for all its samples.
    AllpassStage::Gains allpassGains(int kind) const { return { chunk.allpassGains[kind], chunk.segmentCount > 1 }; }
    // The coefficients as they are now, for the chunk's samples from..to, or for the whole of a
    // chunk of one segment.
    void captureCoefficients(int from, int to);
    void captureChunkCoefficients();
    std::array<float, 7> currentCoefficients() const; // those kept per sample
    void fillCoefficients(int from, int to);
    void addSegment(int from);

    void sizeMemory();
    // The coefficients that follow the gliding settings, and the tank's lengths and gains.
    void applyGlides();
    void followGlides(); // the depths read every sample
    // The flutter's and the modulation's depths in samples, for their settings' gliding values.
    float sineFlutterDepth(float flutter) const { return flutter * 0.22f * sampleRate / 1000.0f; }
    float randomFlutterDepth(float flutter) const { return flutter * 2.4f * sampleRate / 1000.0f; }
    float modulationDepth(float mod) const { return mod * 0.0035f * sampleRate; }
    int chunkLength(int remaining) const;
    // Nothing the controls hold will move in the next samples: no size, setting or coefficient
    // glide is under way.
    bool controlsSettled() const;
    float predelayTargetSamples() const;
    bool predelaySettled() const;
    bool freezeSettled() const;
    void prefetch(int length) const;
    void processChunk(float* left, float* right, int length);
    void stepControls(int length, bool moving);
    void stepGlidingControls(int length);
    void stepPredelayAndFreeze(int length);
    void stepModulators(int length);
    void computeFlutter(int length, bool moving);
    void stepGlides(bool update);
    void runPredelay(int channel, const float* input, int length);
    void readCloudTapsAt(int channel, int sample);
    void readCloudTaps(int channel, int length, int from);
#if HALCYRA_HAS_WIDE
    HALCYRA_WIDE void readCloudTapsWide(int channel, int length);
#endif
    void feedCloudLine(int channel, int length);
    void readTank(int length, bool moving);
#if HALCYRA_HAS_WIDE
    HALCYRA_WIDE void readTankWide(int length, bool moving);
#endif
    void writeOutputs(float* left, float* right, int length);
    __attribute__((always_inline)) inline void filterOutputs(float* left, float* right, int length);
#if HALCYRA_HAS_WIDE
    HALCYRA_WIDE void filterOutputsWide(float* left, float* right, int length);
#endif
    void runShimmer(int length);
    void transposeTank(int length);
    void writeTank(int length);

    // Sleep in silence.
    void noteQuiet(bool quiet, int length);
    bool canSleep() const;
    float heldPeak() const;
    void fallAsleep();
    void stepAsleep(int length);
    void stepModulatorsAsleep(int length);
    void stepTankPhases(int length);
#if HALCYRA_HAS_WIDE
    HALCYRA_WIDE void stepTankPhasesWide(int length);
#endif
    void stepFlutterPhase()
    {
        flutterPhase += flutterIncrement;
        if (flutterPhase > twoPi)
            flutterPhase -= twoPi;
    }

    float sampleRate = 44100.0f;
    EngineSettings settings;
    bool settingsApplied = false; // settings holds what the coefficients were computed from
    SettingGlides glides;
    bool glidesAhead = false; // the glides moved since their coefficients were last computed
    float decayTime = 8.0f * 0.935f; // T: the tank's 60 dB decay time in seconds

    // Tank: eight lines of one power-of-two capacity, one after the other, so that a line's reads
    // over a chunk are one stretch of memory. Lines start 64 bytes apart beyond a multiple of
    // the capacity: reads at the same place in every line then fall in different cache sets.
    static constexpr int tankLinePadding = 16;
    std::vector<float> tankMemory;
    int tankCapacitySamples = 0;
    int tankLineStride = 0;
    int tankMask = 0;
    int tankWrite = 0;
    alignas(16) std::array<float, numTankLines> tankLengths {}; // at the size of the last update
    alignas(16) std::array<float, numTankLines> tankGains {};
    alignas(16) std::array<float, numTankLines> dampStates {};
    alignas(16) std::array<float, numTankLines> phases {};
    alignas(16) std::array<float, numTankLines> phaseSteps {};

    DelayLine cloudLines[2];
    DelayLine predelayLines[2];
    AllpassStage smear[2][6];
    AllpassStage loop[2][2];
    AllpassStage diffusers[2][4];
    float cloudGains[2] = { 0.5f, 0.5f };
    float cloudLows[2] = { 0.0f, 0.0f };
    float cloudTap3[2] = { 0.0f, 0.0f };
    Float4 tapSpreads[2] {};  // per tap: +-0.1 x tap index (left +, right -)
    Float4 tapLengths[2] {};  // per tap, in milliseconds at size 1
    ShimmerVoice shimmer;
    Chunk chunk {};
    bool wholeChunkFilled = false; // the chunk's per-sample coefficients hold these throughout
    std::array<float, 7> filledCoefficients {};
    bool wide = hasWideVectors();

    float smoothedSize = 1.0f;
    float delaysSize = -1.0f; // the size the current lengths and gains were computed for
    float smoothedPredelay = 0.0f;
    float z = 0.0f;
    float sizeCoefficient = 0.001f;
    // Size and pre-delay glide with the one-pole, but their delays never change faster than this
    // many samples per sample: a read that moves bends the pitch of what it reads, and faster
    // moves turn a glide into a shriek (or play the line backwards). Growing bends down by an
    // octave at most; shrinking bends up by a major third at most, as what circulates in a
    // shrinking loop climbs again on every pass.
    static constexpr float maxDelayGrowth = 0.5f;
    static constexpr float maxDelayShrink = 0.25f;
    float sizeGrowthLimit = 1.0f, sizeShrinkLimit = 1.0f; // per sample
    float freezeCoefficient = 0.001f;

    float flutterDepthSine = 0.0f;
    float flutterDepthRandom = 0.0f;
    float flutterIncrement = 0.0f;
    float flutterPhase = 0.0f;
    float modDepth = 0.0f;
    float modIncrement = 0.0f;
    RandomModulator random1, random2;
    uint32_t randomState = 0x51a7c0deu;

    float dampCoefficient = 1.0f;
    float dampingApplied = -1.0f; // the damping setting dampCoefficient was computed for
    float smearGain = 0.0f, loopGain = 0.0f, diffuserGain = 0.0f;
    float cloudWeight = 0.5f;
    float previousLeft = 0.0f;
    float previousRight = 0.0f;
    ToneFilter highCut, lowCut; // both channels at once
    // Samples since preparation: the all-passes' shared write position, and the clock of the
    // 32-sample marks at which gliding coefficients follow.
    uint32_t allpassClock = 0;
    uint32_t prefetchedUntil = 0; // the clock up to which memory was last asked for

    bool asleep = false;
    bool sleepAllowed = true;
    int quietSamples = 0;   // input and output quiet since
    int sleepAfter = 65536; // the longest line's capacity
};

} // namespace halcyra
