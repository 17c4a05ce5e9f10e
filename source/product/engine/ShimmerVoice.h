// The shimmer voice: a two-line pitch shifter fed with the engine's previous output pair
// (crosswise), ducked while the tail is loud, low-passed at 8.5 kHz and softly saturated before
// it returns to the tank inputs. Freeze fades it out through `open` and stops it near full freeze.
#pragma once

#include "DelayLine.h"
#include "Lanes.h"

namespace halcyra
{

class ShimmerVoice
{
public:
    // Window of 0.09 x sr samples; lines of the power of two >= floor(0.09 x sr) + 12; phases 0.
    void prepare(float sampleRate);
    // Envelope follower: 5 ms attack, 400 ms release.
    void setEnvelopeTimes(float sampleRate);
    // Low-pass (8.5 kHz), amount (0..1 -> gain 0..0.5) and pitch ratio; once per block.
    void setSettings(float shimmer, float ratio, float sampleRate);
    void clear();

    // One sample: line 0 takes the previous right output, line 1 the previous left. `z` is the
    // smoothed freeze amount.
    void process(float previousLeft, float previousRight, float z, float& outLeft, float& outRight);

    // `length` samples of process(), the previous output pairs and freeze amounts given for each:
    // the same samples, bit for bit. With `wide` (the processor has AVX2) piece by piece, the
    // reads (gathered) and the saturation eight samples at a time; otherwise one at a time.
    void processBlock(const float* previousLeft, const float* previousRight, const float* z, float* outLeft,
                      float* outRight, int length, bool wide);

    // Sum of the squared outputs since the last call, then 0.
    float takeEnergy();

    // While the engine sleeps: what `count` samples of silence do to the voice. The lines move
    // on (they hold zeros) and the read phases step exactly as process() steps them.
    void skip(int count);
    // The largest magnitude the voice holds (its lines, filters and envelope).
    float peak() const;

    // Gain of the voice at a given envelope: full below a mid level of 0.2, less above.
    static float duckGain(float amount, float envelope);

    int lineCapacity() const { return lines[0].capacity(); }
    float getEnvelope() const { return envelope; }

private:
    static constexpr int maxPiece = 128;

    // The read phase one sample on: it moves by (1 - ratio) / window and wraps into [0, 1).
    float nextPhase(float from) const
    {
        const auto stepped = from + phaseStep;
        if (stepped >= 0.0f && stepped < 1.0f)
            return stepped;
        // A step just below 0 can round to exactly 1 once wrapped, which wraps again to 0.
        const auto advanced = stepped - static_cast<float>(floorToInt(stepped));
        return advanced >= 1.0f ? advanced - 1.0f : advanced;
    }
    void sound(float previousLeft, float previousRight, float z, float& outLeft, float& outRight);
    void processPiece(const float* previousLeft, const float* previousRight, const float* z, float* outLeft,
                      float* outRight, int length);
    void followPiece(const float* previousLeft, const float* previousRight, int length);
    void filterPiece(const float* previousLeft, const float* previousRight, int length);
    void sumEnergy(const float* outLeft, const float* outRight, int length);
#if HALCYRA_HAS_WIDE
    HALCYRA_WIDE void readPieceWide(int firstWrite, int length);
    HALCYRA_WIDE void shapePieceWide(const float* z, float* outLeft, float* outRight, int length);
#endif

    // The piece in hand, per sample: the read phase (of the first read; the second is half a
    // window ahead), the envelope, each line's two weighted reads summed, and their low-passed
    // values. Padded to whole groups of eight.
    alignas(32) float piecePhase[maxPiece + 8] {};
    alignas(32) float pieceEnvelope[maxPiece + 8] {};
    alignas(32) float pieceShifted[2][maxPiece + 8] {};
    alignas(32) float pieceLows[2][maxPiece + 8] {};

    DelayLine lines[2];
    float phase = 0.0f; // both lines are read at the same phases
    float windowLength = 0.09f * 44100.0f;
    float lows[2] = { 0.0f, 0.0f };
    float lowCoefficient = 0.0f;
    float envelope = 0.0f;
    float attack = 0.01f;
    float release = 0.001f;
    float amount = 0.0f;
    float ratio = 2.0f;
    float phaseStep = (1.0f - 2.0f) / (0.09f * 44100.0f); // (1 - ratio) / window: the reads move at the ratio
    float energy = 0.0f;
};

} // namespace halcyra
