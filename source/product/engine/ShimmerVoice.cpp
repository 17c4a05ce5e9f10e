#include "ShimmerVoice.h"

#include "EngineMath.h"
#include "EngineTopology.h"
#include "StableMath.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

void ShimmerVoice::prepare(float sampleRate)
{
    windowLength = 0.09f * sampleRate;
    phaseStep = (1.0f - ratio) / windowLength;
    for (int i = 0; i < 2; ++i)
        lines[i].resize(topology::powerOfTwoAtLeast(static_cast<int>(0.09f * sampleRate) + 12));
    phase = 0.0f;
}

void ShimmerVoice::setEnvelopeTimes(float sampleRate)
{
    attack = 1.0f - stableExp(-1.0f / (0.005f * sampleRate));
    release = 1.0f - stableExp(-1.0f / (0.4f * sampleRate));
}

void ShimmerVoice::setSettings(float shimmer, float newRatio, float sampleRate)
{
    lowCoefficient = 1.0f - stableExp(-twoPi * std::min(8500.0f, 0.49f * sampleRate) / sampleRate);
    amount = std::clamp(shimmer, 0.0f, 1.0f) * 0.5f;
    ratio = newRatio;
    phaseStep = (1.0f - ratio) / windowLength;
}

void ShimmerVoice::clear()
{
    for (auto& line : lines)
        line.clear();
    lows[0] = lows[1] = 0.0f;
    envelope = 0.0f;
}

float ShimmerVoice::duckGain(float shimmerAmount, float level)
{
    return shimmerAmount / (1.0f + 6.0f * std::max(level - 0.2f, 0.0f));
}

void ShimmerVoice::process(float previousLeft, float previousRight, float z, float& outLeft, float& outRight)
{
    // The lines listen on every sample, so that turning the voice on never reads stale audio.
    lines[0].write(previousRight);
    lines[1].write(previousLeft);

    phase = nextPhase(phase);
    if (!(amount > 0.0001f && z < 0.999f))
    {
        outLeft = outRight = 0.0f;
        return;
    }
    sound(previousLeft, previousRight, z, outLeft, outRight);
}

// Kept apart, so that a silent voice (freeze, no shimmer) costs only its writes and phase.
__attribute__((noinline)) void ShimmerVoice::sound(float previousLeft, float previousRight, float z, float& outLeft, float& outRight)
{
    const auto level = std::abs((previousRight + previousLeft) * 0.5f);
    envelope += (level - envelope) * (level > envelope ? attack : release);
    const auto gain = duckGain(amount, envelope);
    const auto open = 1.0f - z;

    // Each line is read twice, half a window apart; a raised cosine fades each read in and out
    // so that the jump when a read position wraps is never heard. Lanes: line 0 A, B, line 1 A, B.
    const auto ahead = Float4::broadcast(phase) + Float4::of(0.0f, 0.5f, 0.0f, 0.5f);
    const auto readPhases = ahead - Int4::floorOf(ahead).toFloat();
    const auto newest0 = static_cast<float>(lines[0].getWriteIndex() - 1);
    const auto newest1 = static_cast<float>(lines[1].getWriteIndex() - 1);
    const auto p = Float4::of(newest0, newest0, newest1, newest1)
                   - (readPhases * Float4::broadcast(windowLength) + Float4::broadcast(1.0f));
    const auto index = Int4::floorOf(p);
    const auto mask = Int4::broadcast(lines[0].getMask());
    alignas(16) int32_t first[4], second[4];
    (index & mask).store(first);
    ((index + Int4::broadcast(1)) & mask).store(second);
    const auto* line0 = lines[0].data();
    const auto* line1 = lines[1].data();
    const auto a = Float4::of(line0[first[0]], line0[first[1]], line1[first[2]], line1[first[3]]);
    const auto b = Float4::of(line0[second[0]], line0[second[1]], line1[second[2]], line1[second[3]]);
    const auto reads = a + (b - a) * (p - index.toFloat());
    const auto cosine = lanes::sin(readPhases * Float4::broadcast(twoPi) + Float4::broadcast(lanes::quarterTurn));
    alignas(16) float weighted[4];
    ((Float4::broadcast(0.5f) - Float4::broadcast(0.5f) * cosine) * reads).store(weighted);

    const float shifted[2] = { weighted[0] + weighted[1], weighted[2] + weighted[3] };
    float outputs[2];
    for (int l = 0; l < 2; ++l)
    {
        lows[l] += (shifted[l] - lows[l]) * lowCoefficient;
        outputs[l] = lanes::tanh(Float1 { gain * lows[l] }).v * open;
    }

    outLeft = outputs[0];
    outRight = outputs[1];
    energy += outLeft * outLeft + outRight * outRight;
}

void ShimmerVoice::skip(int count)
{
    for (auto& line : lines)
        line.skip(count);
    for (int j = 0; j < count; ++j)
        phase = nextPhase(phase);
}

float ShimmerVoice::peak() const
{
    return std::max({ lines[0].peak(), lines[1].peak(), std::abs(lows[0]), std::abs(lows[1]), std::abs(envelope) });
}

void ShimmerVoice::processBlock(const float* previousLeft, const float* previousRight, const float* z, float* outLeft,
                                float* outRight, int length, bool wide)
{
#if HALCYRA_HAS_WIDE
    // Four lanes gain nothing over the one sample at a time of process(), which reads its four
    // positions at once; eight with gathered reads do.
    if (wide)
    {
        // Pieces short enough that no write of a piece reaches a slot a read of the piece still
        // needs: all of a piece's inputs go in before its reads.
        const auto piece = std::clamp(lines[0].capacity() - static_cast<int>(windowLength) - 4, 1, maxPiece);
        for (int offset = 0; offset < length; offset += piece)
        {
            const auto n = std::min(piece, length - offset);
            processPiece(previousLeft + offset, previousRight + offset, z + offset, outLeft + offset, outRight + offset, n);
        }
        return;
    }
#endif
    (void) wide;
    for (int j = 0; j < length; ++j)
        process(previousLeft[j], previousRight[j], z[j], outLeft[j], outRight[j]);
}

#if HALCYRA_HAS_WIDE
// process() over a piece, stage by stage: what must go one sample after another (the envelope,
// the phase, the low-passes, the energy) in short scalar loops, the reads and the saturation
// eight samples at a time. The same arithmetic, so the same samples.
void ShimmerVoice::processPiece(const float* previousLeft, const float* previousRight, const float* z, float* outLeft,
                                float* outRight, int length)
{
    auto closing = 0; // samples where freeze is near full
    for (int j = 0; j < length; ++j)
        closing += static_cast<int>(!(z[j] < 0.999f));
    if (!(amount > 0.0001f) || closing > 0) // silent, or freeze near full somewhere in the piece: sample by sample
    {
        for (int j = 0; j < length; ++j)
            process(previousLeft[j], previousRight[j], z[j], outLeft[j], outRight[j]);
        return;
    }

    const auto firstWrite = lines[0].getWriteIndex(); // both lines are written together
    followPiece(previousLeft, previousRight, length);
    readPieceWide(firstWrite, length);
    filterPiece(previousLeft, previousRight, length);
    shapePieceWide(z, outLeft, outRight, length);
    sumEnergy(outLeft, outRight, length);
}

// The inputs go in; the read phase steps as process() steps it.
void ShimmerVoice::followPiece(const float* previousLeft, const float* previousRight, int length)
{
    lines[0].writeBlock(previousRight, length);
    lines[1].writeBlock(previousLeft, length);
    // In a local, so that the stores to the piece's arrays cannot touch it.
    auto stepping = phase;
    for (int j = 0; j < length; ++j)
    {
        stepping = nextPhase(stepping);
        piecePhase[j] = stepping;
    }
    phase = stepping;
    // Whole groups of eight: the lanes past the piece read harmlessly and are not used.
    std::fill(piecePhase + length, piecePhase + ((length + 7) & ~7), 0.0f);
}

// The envelope and both low-passes in one loop: three recurrences that do not wait for each other
// (each waits only for its own previous sample) then run side by side.
void ShimmerVoice::filterPiece(const float* previousLeft, const float* previousRight, int length)
{
    // In locals, so that the stores to the piece's arrays cannot touch them.
    auto followed = envelope, low0 = lows[0], low1 = lows[1];
    for (int j = 0; j < length; ++j)
    {
        const auto level = std::abs((previousRight[j] + previousLeft[j]) * 0.5f);
        followed += (level - followed) * (level > followed ? attack : release);
        pieceEnvelope[j] = followed;
        low0 += (pieceShifted[0][j] - low0) * lowCoefficient;
        pieceLows[0][j] = low0;
        low1 += (pieceShifted[1][j] - low1) * lowCoefficient;
        pieceLows[1][j] = low1;
    }
    envelope = followed;
    lows[0] = low0;
    lows[1] = low1;
}

// Four running sums, so that no sample waits for the one before (the energy only feeds the
// meters, which need it to a float's precision, not in the order of one sample at a time).
void ShimmerVoice::sumEnergy(const float* outLeft, const float* outRight, int length)
{
    float sums[4] = {};
    int j = 0;
    for (; j + 4 <= length; j += 4)
        for (int k = 0; k < 4; ++k)
            sums[k] += outLeft[j + k] * outLeft[j + k] + outRight[j + k] * outRight[j + k];
    for (; j < length; ++j)
        sums[0] += outLeft[j] * outLeft[j] + outRight[j] * outRight[j];
    energy += (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

// Each line read twice, half a window apart, eight samples at a time (the reads move at the pitch
// ratio, up to four slots a sample: readInterpolatedSpread). Both lines are written together and
// read at the same phases, so one set of positions and raised-cosine weights serves both.
HALCYRA_WIDE void ShimmerVoice::readPieceWide(int firstWrite, int length)
{
    const float* memory[2] = { lines[0].data(), lines[1].data() };
    const auto mask = Int8::broadcast(lines[0].getMask());
    const auto window = Float8::broadcast(windowLength);
    const auto one = Float8::broadcast(1.0f);
    const auto half = Float8::broadcast(0.5f);
    for (int j = 0; j < length; j += 8)
    {
        const auto newest = (((Int8::broadcast(firstWrite + j + 1) + Int8::ramp()) & mask) - Int8::broadcast(1)).toFloat();
        const auto phaseA = Float8::load(piecePhase + j);
        const auto aheadB = phaseA + half;
        const Float8 readPhases[2] = { phaseA, aheadB - Int8::floorOf(aheadB).toFloat() };
        Float8 shifted[2] = { Float8::broadcast(0.0f), Float8::broadcast(0.0f) };
        for (int read = 0; read < 2; ++read)
        {
            const auto readPhase = readPhases[read];
            const auto p = newest - (readPhase * window + one);
            const auto cosine = lanes::sin(readPhase * Float8::broadcast(twoPi) + Float8::broadcast(lanes::quarterTurn));
            const auto weight = half - half * cosine;
            for (int l = 0; l < 2; ++l)
            {
                const auto weighted = weight * lanes::readInterpolatedSpread(memory[l], lines[0].getMask(), p);
                shifted[l] = read == 0 ? weighted : shifted[l] + weighted;
            }
        }
        shifted[0].store(pieceShifted[0] + j);
        shifted[1].store(pieceShifted[1] + j);
    }
}

// The ducking gain, the saturation and the freeze fade, eight samples at a time.
HALCYRA_WIDE void ShimmerVoice::shapePieceWide(const float* z, float* outLeft, float* outRight, int length)
{
    const auto one = Float8::broadcast(1.0f);
    int j = 0;
    for (; j + 8 <= length; j += 8)
    {
        // duckGain: full below 0.2 (it divides by exactly 1 there), less above.
        const auto above = Float8::max(Float8::load(pieceEnvelope + j) - Float8::broadcast(0.2f), Float8::broadcast(0.0f));
        const auto gain = Float8::broadcast(amount) / (one + Float8::broadcast(6.0f) * above);
        const auto open = one - Float8::load(z + j);
        (lanes::tanh(gain * Float8::load(pieceLows[0] + j)) * open).store(outLeft + j);
        (lanes::tanh(gain * Float8::load(pieceLows[1] + j)) * open).store(outRight + j);
    }
    for (; j < length; ++j)
    {
        const auto gain = duckGain(amount, pieceEnvelope[j]);
        outLeft[j] = lanes::tanh(Float1 { gain * pieceLows[0][j] }).v * (1.0f - z[j]);
        outRight[j] = lanes::tanh(Float1 { gain * pieceLows[1][j] }).v * (1.0f - z[j]);
    }
}
#endif

float ShimmerVoice::takeEnergy()
{
    const auto taken = energy;
    energy = 0.0f;
    return taken;
}

} // namespace halcyra
