// The reverb engine: a smoothed pre-delay, six smearing all-passes per channel feeding a
// cross-coupled pair of long "cloud" lines read at four taps (CloudLoop), and an eight-line
// feedback delay network with a Householder mix (Tank) fed by the pre-delayed input, the cloud
// taps and the shimmer voice (ShimmerVoice), with slow sine and fast "flutter" modulation,
// damping, reverb-time gains and freeze, and high and low cut on the output (OutputStage). The
// controls' glides and their coefficients are scheduled by ControlSchedule. Stereo in, stereo
// out, 100 % wet, in place. Standard library only: everything is allocated in prepare();
// process() never allocates. Every method runs on the audio thread, or before it starts.
#pragma once

#include "CloudLoop.h"
#include "ControlSchedule.h"
#include "EngineSettings.h"
#include "EngineSleep.h"
#include "Float8.h"
#include "OutputStage.h"
#include "ShimmerVoice.h"
#include "Tank.h"

#include <cstddef>
#include <cstdint>

namespace halcyra
{

class CloudEngine
{
public:
    static constexpr int numTankLines = topology::tankLines;
    static constexpr int maxBlock = 256;

    // Sizes and clears every buffer for the sample rate, sets the smoothing and modulation
    // constants, applies the settings and snaps the smoothed values to them.
    void prepare(float sampleRate, const EngineSettings& settings);

    // Once per block. Decay, flutter, blur, damping, diffusion, mod depth and the tone filters
    // glide to a new setting over about 30 ms: their coefficients follow at every 32nd sample of
    // the engine's clock, the flutter and mod depths every sample. The same settings given again
    // change nothing, so the output does not depend on where the host's blocks begin.
    void setSettings(const EngineSettings& settings);
    // Tank lengths and the reverb-time gains of the tank and the cloud loop, for a size.
    void updateDelays(float size) { schedule.updateDelays(size); }

    // In place, at most maxBlock samples per call.
    void process(float* left, float* right, int numSamples);

    // Silence is nearly free (EngineSleep): it never sleeps while frozen, while freeze fades or
    // while a setting glides.
    static constexpr float quietLevel = EngineSleep::quietLevel;
    bool isAsleep() const { return sleep.isAsleep(); }
    // A quiet block of an engine asleep: stepped, true (its output is silence). Otherwise false,
    // and process() must run (it wakes the engine).
    bool skipIfAsleep(const float* left, const float* right, int numSamples);
    // Tests compare with an engine that never sleeps.
    void setSleepAllowed(bool allowed) { sleep.setAllowed(allowed); }
    static bool isQuiet(const float* left, const float* right, int numSamples) { return EngineSleep::isQuiet(left, right, numSamples); }

    // Silences every line and filter; positions, phases, smoothed values and modulators stay.
    void clear();

    // Whether the eight-wide code may run where the processor has it (it does by default). Both
    // paths give the same samples; tests run each.
    void setWideVectors(bool allowed) { wide = allowed && hasWideVectors(); }
    bool usesWideVectors() const { return wide; }

    // Sum of the shimmer voice's squared outputs since the last call, then 0.
    float takeShimmerEnergy() { return shimmer.takeEnergy(); }

    // Each line wraps at the length the size and pre-delay need now, so that the memory the
    // engine touches follows them; the samples are the same at any length. Tests compare with
    // an engine whose lines always wrap at their capacity (switched before prepare()).
    void setLinesFitted(bool allowed) { fitted = allowed; }

    // For tests and measurements.
    // Bytes of every line and all-pass buffer, all sized in prepare().
    std::size_t memoryBytes() const;
    // Bytes the engine works in now: the lines at the lengths they wrap at, the all-passes, the
    // shimmer lines and the engine's own chunk buffers.
    std::size_t touchedBytes() const;
    int tankCapacity() const { return tank.capacity(); }
    int cloudCapacity() const { return cloud.cloudCapacity(); }
    int predelayCapacity() const { return cloud.predelayCapacity(); }
    int shimmerCapacity() const { return shimmer.lineCapacity(); }
    int smearDelay(int channel, int stage) const { return cloud.smearDelay(channel, stage); }
    float tankLength(int line) const { return schedule.current().tankLengths[static_cast<size_t>(line)]; }
    float tankGain(int line) const { return schedule.current().tankGains[static_cast<size_t>(line)]; }
    float getCloudGain(int channel) const { return schedule.current().cloudGains[static_cast<size_t>(channel)]; }
    float getCloudWeight() const { return schedule.current().cloudWeight; }
    float getDampCoefficient() const { return schedule.current().dampCoefficient; }
    float getFreezeAmount() const { return schedule.getFreezeAmount(); }
    float getSmoothedSize() const { return schedule.getSmoothedSize(); }

private:
    void processChunk(float* left, float* right, int length);
    void prefetch(int length) const;
    void runShimmer(int length);
    float heldPeak() const;
    void stepAsleep(int length);

    ControlSchedule schedule;
    ControlChunk controls;
    CloudLoop cloud;
    Tank tank;
    ShimmerVoice shimmer;
    OutputStage output;
    EngineSleep sleep;
    bool wide = hasWideVectors();
    bool fitted = true;

    uint32_t clock = 0;           // samples since preparation: the 32-sample marks and the chunks' prefetch
    uint32_t prefetchedUntil = 0; // the clock up to which memory was last asked for

    static constexpr int padded = ControlChunk::padded;
    alignas(32) float shimmerOut[2][padded] {};
};

} // namespace halcyra
