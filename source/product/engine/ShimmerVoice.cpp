#include "ShimmerVoice.h"

#include "EngineMath.h"
#include "Float4.h"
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
    {
        lines[i].resize(powerOfTwoAtLeast(static_cast<int>(0.09f * sampleRate) + 12));
        phases[i] = 0.0f;
    }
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

void ShimmerVoice::advancePhase(int index)
{
    auto& phase = phases[index];
    phase += phaseStep;
    if (phase < 0.0f || phase >= 1.0f) // inside, the floor is 0 and subtracting it changes no bit
        phase -= static_cast<float>(floorToInt(phase));
}

void ShimmerVoice::process(float previousLeft, float previousRight, float z, float& outLeft, float& outRight)
{
    // The lines listen on every sample, so that turning the voice on never reads stale audio.
    lines[0].write(previousRight);
    lines[1].write(previousLeft);

    if (!(amount > 0.0001f && z < 0.999f))
    {
        advancePhase(0);
        advancePhase(1);
        outLeft = outRight = 0.0f;
        return;
    }

    const auto level = std::abs((previousRight + previousLeft) * 0.5f);
    envelope += (level - envelope) * (level > envelope ? attack : release);
    const auto gain = duckGain(amount, envelope);
    const auto open = 1.0f - z;

    // Each line is read twice, half a window apart; a raised cosine fades each read in and out
    // so that the jump when a read position wraps is never heard. Lanes: line 0 A, B, line 1 A, B.
    // Advance both phases (lanes 0 and 2 keep them) and derive the reads half a window ahead.
    const auto stepped = Float4::of(phases[0], phases[0], phases[1], phases[1]) + Float4::broadcast(phaseStep);
    const auto advanced = stepped - Int4::floorOf(stepped).toFloat();
    const auto ahead = advanced + Float4::of(0.0f, 0.5f, 0.0f, 0.5f);
    const auto phase = ahead - Int4::floorOf(ahead).toFloat();
    alignas(16) float lanes[4];
    phase.store(lanes);
    phases[0] = lanes[0];
    phases[1] = lanes[2];
    const auto newest0 = static_cast<float>(lines[0].getWriteIndex() - 1);
    const auto newest1 = static_cast<float>(lines[1].getWriteIndex() - 1);
    const auto p = Float4::of(newest0, newest0, newest1, newest1)
                   - (phase * Float4::broadcast(windowLength) + Float4::broadcast(1.0f));
    const auto index = Int4::floorOf(p);
    const auto mask = Int4::broadcast(lines[0].getMask());
    alignas(16) int32_t first[4], second[4];
    alignas(16) float weighted[4];
    (index & mask).store(first);
    ((index + Int4::broadcast(1)) & mask).store(second);

    const auto* line0 = lines[0].data();
    const auto* line1 = lines[1].data();
    const auto a = Float4::of(line0[first[0]], line0[first[1]], line1[first[2]], line1[first[3]]);
    const auto b = Float4::of(line0[second[0]], line0[second[1]], line1[second[2]], line1[second[3]]);
    const auto reads = a + (b - a) * (p - index.toFloat());
    const auto cosine = sin4(phase * Float4::broadcast(twoPi) + Float4::broadcast(1.5707963267948966f));
    ((Float4::broadcast(0.5f) - Float4::broadcast(0.5f) * cosine) * reads).store(weighted);

    const float shifted[2] = { weighted[0] + weighted[1], weighted[2] + weighted[3] };
    float outputs[2];
    for (int l = 0; l < 2; ++l)
    {
        lows[l] += (shifted[l] - lows[l]) * lowCoefficient;
        outputs[l] = fastTanh(gain * lows[l]) * open;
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
    {
        advancePhase(0);
        advancePhase(1);
    }
}

float ShimmerVoice::peak() const
{
    return std::max({ lines[0].peak(), lines[1].peak(), std::abs(lows[0]), std::abs(lows[1]), std::abs(envelope) });
}

void ShimmerVoice::processBlock(const float* previousLeft, const float* previousRight, const float* z, float* outLeft,
                                float* outRight, int length, bool wide)
{
    // Four lanes gain nothing over the one sample at a time of process(), which reads its four
    // positions at once; eight with gathered reads do.
    if (!wide || !HALCYRA_HAS_WIDE)
    {
        for (int j = 0; j < length; ++j)
            process(previousLeft[j], previousRight[j], z[j], outLeft[j], outRight[j]);
        return;
    }
    // Pieces short enough that no write of a piece reaches a slot a read of the piece still needs:
    // all of a piece's inputs go in before its reads.
    const auto piece = std::clamp(lines[0].capacity() - static_cast<int>(windowLength) - 4, 1, maxPiece);
    for (int offset = 0; offset < length; offset += piece)
    {
        const auto n = std::min(piece, length - offset);
        processPiece(previousLeft + offset, previousRight + offset, z + offset, outLeft + offset, outRight + offset, n);
    }
}

void ShimmerVoice::processPiece(const float* previousLeft, const float* previousRight, const float* z, float* outLeft,
                                float* outRight, int length)
{
    auto sounding = amount > 0.0001f;
    for (int j = 0; j < length && sounding; ++j)
        sounding = z[j] < 0.999f;
    if (!sounding) // silent, or freeze near full somewhere in the piece: sample by sample
    {
        for (int j = 0; j < length; ++j)
            process(previousLeft[j], previousRight[j], z[j], outLeft[j], outRight[j]);
        return;
    }

    // The inputs, the envelope and the phases, sample by sample, as process() steps them.
    const auto step = Float4::broadcast(phaseStep);
    const auto halfWindowApart = Float4::of(0.0f, 0.5f, 0.0f, 0.5f);
    for (int j = 0; j < length; ++j)
    {
        lines[0].write(previousRight[j]);
        lines[1].write(previousLeft[j]);
        const auto level = std::abs((previousRight[j] + previousLeft[j]) * 0.5f);
        envelope += (level - envelope) * (level > envelope ? attack : release);
        pieceGains[j] = envelope > 0.2f ? duckGain(amount, envelope) : amount; // below 0.2 it divides by 1
        pieceOpen[j] = 1.0f - z[j];
        // The four read phases as process() steps them, lanes line 0 A, B, line 1 A, B.
        const auto stepped = Float4::of(phases[0], phases[0], phases[1], phases[1]) + step;
        const auto advanced = stepped - Int4::floorOf(stepped).toFloat();
        const auto ahead = advanced + halfWindowApart;
        alignas(16) float lanes[4];
        (ahead - Int4::floorOf(ahead).toFloat()).store(lanes);
        phases[0] = piecePhases[0][0][j] = lanes[0];
        piecePhases[0][1][j] = lanes[1];
        phases[1] = piecePhases[1][0][j] = lanes[2];
        piecePhases[1][1][j] = lanes[3];
        pieceNewest[0][j] = static_cast<float>(lines[0].getWriteIndex() - 1);
        pieceNewest[1][j] = static_cast<float>(lines[1].getWriteIndex() - 1);
    }
    // Whole groups of eight: the lanes past the piece read harmlessly and are not used.
    for (int j = length; j < ((length + 7) & ~7); ++j)
        for (int l = 0; l < 2; ++l)
        {
            piecePhases[l][0][j] = piecePhases[l][1][j] = 0.0f;
            pieceNewest[l][j] = pieceNewest[l][length - 1];
        }

#if HALCYRA_HAS_WIDE
    for (int l = 0; l < 2; ++l)
        for (int read = 0; read < 2; ++read)
            readLaneWide(l, read, length);
#endif

    for (int j = 0; j < length; ++j)
    {
        const float shifted[2] = { pieceWeighted[0][0][j] + pieceWeighted[0][1][j],
                                   pieceWeighted[1][0][j] + pieceWeighted[1][1][j] };
        float outputs[2];
        for (int l = 0; l < 2; ++l)
        {
            lows[l] += (shifted[l] - lows[l]) * lowCoefficient;
            outputs[l] = fastTanh(pieceGains[j] * lows[l]) * pieceOpen[j];
        }
        outLeft[j] = outputs[0];
        outRight[j] = outputs[1];
        energy += outputs[0] * outputs[0] + outputs[1] * outputs[1];
    }
}

#if HALCYRA_HAS_WIDE
// One read of one line over the piece, eight samples at a time with the reads gathered: the
// arithmetic of process().
HALCYRA_WIDE void ShimmerVoice::readLaneWide(int l, int read, int length)
{
    const auto* memory = lines[l].data();
    const auto mask = Int8::broadcast(lines[l].getMask());
    const auto window = Float8::broadcast(windowLength);
    const auto one = Float8::broadcast(1.0f);
    const auto half = Float8::broadcast(0.5f);
    for (int j = 0; j < length; j += 8)
    {
        const auto phase = Float8::load(piecePhases[l][read] + j);
        const auto p = Float8::load(pieceNewest[l] + j) - (phase * window + one);
        const auto index = Int8::floorOf(p);
        const auto a = (index & mask).gather(memory);
        const auto b = ((index + Int8::broadcast(1)) & mask).gather(memory);
        const auto reads = a + (b - a) * (p - index.toFloat());
        const auto cosine = sin8(phase * Float8::broadcast(twoPi) + Float8::broadcast(1.5707963267948966f));
        ((half - half * cosine) * reads).store(pieceWeighted[l][read] + j);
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
