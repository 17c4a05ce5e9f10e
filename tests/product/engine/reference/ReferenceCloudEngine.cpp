/*
 * Renders a stereo reverb one sample at a time in plain arithmetic. Each sample passes a
 * pre-delay, two cross-fed multi-tap cloud lines, diffusion and a tank of eight modulated delay
 * lines, then a high cut and a low cut; the previous output returns through a pitch-shifting
 * shimmer. Delay lines are rings whose power-of-two length lets a mask wrap positions. prepare
 * must come first: it sizes the rings and hands the settings to setSettings, after which process
 * glides towards them and refreshes the costly gains and filters on every 32nd sample.
 */
#include "ReferenceCloudEngine.h"

#include <algorithm>
#include <cmath>

namespace reference
{

namespace
{
const float PI = 3.14159265358979f;
const float TWO_PI = 2.0f * 3.14159265358979f;

// Smallest power of two not below n, and 1 for n of 1 or less: 154 gives 256. n must not exceed
// 2^30, the largest power an int holds.
int pow2(int n)
{
    int c = 1;
    while (c < n)
        c *= 2;
    return c;
}

float clamp(float x)
{
    return std::min(std::max(x, 0.0f), 1.0f);
}

// Soft limit: unchanged up to 1, then bending towards 2 with no step in value or slope at the
// joint. An input of 2 gives 1 + tanh(1), about 1.76. It bounds what the feedback loops write
// back.
float sc(float x)
{
    if (std::fabs(x) <= 1.0f)
        return x;
    return (x > 0 ? 1.0f : -1.0f) * (1.0f + std::tanh(std::fabs(x) - 1.0f));
}
} // namespace

// The capacity must be a power of two, or the mask would skip slots.
void Ring::size(int capacity)
{
    b.assign(static_cast<size_t>(capacity), 0.0f);
    mask = capacity - 1;
    w = 0;
}

void Ring::put(float x)
{
    b[static_cast<size_t>(w)] = x;
    w = (w + 1) & mask;
}

// Linear interpolation between neighbouring slots. Floor rather than truncation keeps the fraction
// in 0 to 1 for negative positions: -0.25 gives i = -1 and f = 0.75, blending the last slot with
// slot 0.
float Ring::at(float p) const
{
    const int i = static_cast<int>(std::floor(p));
    const float f = p - static_cast<float>(i);
    const float x0 = b[static_cast<size_t>(i & mask)];
    const float x1 = b[static_cast<size_t>((i + 1) & mask)];
    return x0 + (x1 - x0) * f;
}

// With 3.1 ms at 48 kHz and factor 1 the delay is 148 samples, in a ring of 256.
void Allpass::size(float factor, float ms, float sr)
{
    delay = std::max(2, static_cast<int>(factor * ms * sr / 1000.0f));
    ring.size(pow2(delay + 6));
}

// The old sample is read before the new one is written, so it is exactly `delay` calls old. An
// impulse comes out as gain at once and 1 - gain² after the delay; the gain must stay below 1 in
// magnitude for the echoes to die away.
float Allpass::run(float x)
{
    const float d = ring.b[static_cast<size_t>((ring.w - delay) & ring.mask)];
    const float v = x - gain * d;
    ring.put(v);
    return d + gain * v;
}

// fc must stay below half the rate, where the tangent has its pole; applyGlides caps it at 0.48.
// The integrator states are left alone, so a running filter can be retuned without a reset.
void Svf::tune(float fc, float rate)
{
    g = std::tan(PI * fc / rate);
    k = 1.6666666f;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

// q1 is the band-pass output and q2 the low-pass. Both must be computed from the old ic1 and ic2
// before these are advanced.
void Svf::tick(float x, float& q1, float& q2)
{
    const float q3 = x - ic2;
    q1 = a1 * ic1 + a2 * q3;
    q2 = ic2 + a2 * ic1 + a3 * q3;
    ic1 = 2 * q1 - ic1;
    ic2 = 2 * q2 - ic2;
}

// Xorshift generator; its state must not be zero, which it could not leave. The shift by 8 keeps
// 24 bits, which a float holds exactly, scaled to -1 up to just below 1.
float ReferenceCloudEngine::uniform()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) * (1.0f / 16777216.0f) * 2.0f - 1.0f;
}

void ReferenceCloudEngine::prepare(float sampleRate, const halcyra::EngineSettings& s)
{
    sr = sampleRate;
    const int M = 8 + static_cast<int>(6.24f * sr / 1000.0f);
    // Room for the longest line at the largest size, 3 × 73.3 = 219.9 ms, plus the modulation's
    // swing of up to 7 ms and the flutter.
    for (auto& line : tank)
        line.size(pow2(M + 20 + static_cast<int>(0.0085f * sr) + static_cast<int>(219.9f * sr / 1000.0f)));
    const float longest[2] = { 331.0f, 307.0f };
    const float smearMs[6] = { 3.1f, 5.3f, 8.9f, 13.7f, 19.9f, 29.3f };
    const float loopMs[2] = { 23.3f, 31.7f };
    const float diffMs[4] = { 4.77f, 3.59f, 12.73f, 9.31f };
    for (int c = 0; c < 2; ++c)
    {
        cloud[c].size(pow2(2 * M + 20 + static_cast<int>(3.0f * longest[c] * sr / 1000.0f)));
        pre[c].size(pow2(12 + static_cast<int>(0.42f * sr)));
        for (int i = 0; i < 6; ++i)
            smear[c][i].size(c == 0 ? 1.0f : 1.063f, smearMs[i], sr);
        for (int i = 0; i < 2; ++i)
            loop[c][i].size(c == 0 ? 1.0f : 1.047f, loopMs[i], sr);
        for (int i = 0; i < 4; ++i)
            diff[c][i].size(c == 0 ? 1.0f : 1.071f, diffMs[i], sr);
        shWindow = 0.09f * sr;
        shimmerLine[c].size(pow2(static_cast<int>(0.09f * sr) + 12));
        shPhase[c] = 0;
    }
    sizeCoefficient = 1.0f - std::exp(-1.0f / (0.06f * sr));
    glideCoefficient = 1.0f - std::exp(-1.0f / (0.03f * sr));
    freezeCoefficient = 1.0f - std::exp(-1.0f / (0.04f * sr));
    attack = 1.0f - std::exp(-1.0f / (0.005f * sr));
    release = 1.0f - std::exp(-1.0f / (0.4f * sr));
    // A new random target about 0.85 times a second, 56470 samples apart at 48 kHz. The
    // smoothing's time constant is one period, so the value covers some 63% of the way before the
    // next target.
    r[0].period = std::max(1, static_cast<int>(sr / 0.85f));
    r[0].coefficient = 1.0f - std::exp(-1.0f / static_cast<float>(r[0].period));
    r[1].period = std::max(1, static_cast<int>(sr / 0.37f));
    r[1].coefficient = 1.0f - std::exp(-1.0f / static_cast<float>(r[1].period));
    const float phases[8] = { 0.0f, 0.785f, 1.57f, 2.355f, 3.14f, 3.925f, 4.71f, 5.495f };
    for (int i = 0; i < 8; ++i)
        phase[i] = phases[i];
    clock = 0;
    // Makes setSettings go through even when the settings equal the last ones given, as the
    // coefficients depend on the rate.
    prepared = false;
    clear();
    setSettings(s);
    // Start on the targets instead of gliding to them. applyGlides has to run again because
    // setSettings called it with the old glide values; the gains pick up the new size at the first
    // sample, where the clock is at a mark.
    for (int i = 0; i < 8; ++i)
        glide[i] = glideTarget[i];
    gliding = glidesAhead = false;
    applyGlides();
    smoothedSize = st.size;
    smoothedPredelay = st.predelay * sr / 1000.0f;
    z = st.freeze ? 1.0f : 0.0f;
}

void ReferenceCloudEngine::setSettings(const halcyra::EngineSettings& s)
{
    if (prepared && s == given)
        return; // nothing new: the glides go on at the clock's marks
    prepared = true;
    given = s;
    st = s;
    st.size = std::min(std::max(st.size, 0.1f), 3.0f);
    // The order is the index used by stepGlides and applyGlides: decay, flutter, blur, damping,
    // diffusion, mod, highcut, lowcut. The floor on decay keeps the divisor in updateDelays above
    // zero.
    const float targets[8] = { std::max(st.decay, 0.2f),
                               clamp(st.flutter),
                               clamp(st.blur),
                               clamp(st.damping),
                               clamp(st.diffusion),
                               clamp(st.mod),
                               std::min(std::max(st.highcut, 200.0f), 20000.0f),
                               std::min(std::max(st.lowcut, 10.0f), 2000.0f) };
    gliding = false;
    for (int i = 0; i < 8; ++i)
    {
        glideTarget[i] = targets[i];
        gliding = gliding || glide[i] != targets[i];
    }
    flutterIncrement = 39.584068f / sr;
    modIncrement = (st.mod * 0.55f + 0.12f) * TWO_PI / sr;
    shLowCoefficient = 1.0f - std::exp(-TWO_PI * std::min(8500.0f, 0.49f * sr) / sr);
    shimmerAmount = clamp(st.shimmer) * 0.5f;
    ratio = st.ratio;
    applyGlides();
}

// Each gliding setting one sample nearer its target; all land on their targets together once
// every one is within a millionth (relative above 1) or no longer moves.
void ReferenceCloudEngine::stepGlides()
{
    bool arrived = true;
    for (int i = 0; i < 8; ++i)
    {
        const float before = glide[i];
        glide[i] += (glideTarget[i] - glide[i]) * glideCoefficient;
        // Rounding can stop a glide outside the tolerance: towards 20000 at 48 kHz, steps vanish
        // about 1.4 short, while the tolerance is 0.02. Hence the comparison with the value before
        // the step.
        if (glide[i] != before && std::fabs(glideTarget[i] - glide[i]) > 1.0e-6f * std::max(1.0f, std::fabs(glideTarget[i])))
            arrived = false;
    }
    if (arrived)
    {
        for (int i = 0; i < 8; ++i)
            glide[i] = glideTarget[i];
        gliding = false;
    }
    // The read positions use these depths at each sample, so they cannot wait for the next mark as
    // the gains and filters do.
    flutterDepthSine = glide[1] * 0.22f * sr / 1000.0f;
    flutterDepthRandom = glide[1] * 2.4f * sr / 1000.0f;
    modDepth = glide[5] * 0.0035f * sr;
    glidesAhead = true;
}

void ReferenceCloudEngine::applyGlides()
{
    T = glide[0] * 0.935f;
    flutterDepthSine = glide[1] * 0.22f * sr / 1000.0f;
    flutterDepthRandom = glide[1] * 2.4f * sr / 1000.0f;
    modDepth = glide[5] * 0.0035f * sr;
    const float b = glide[2];
    for (int c = 0; c < 2; ++c)
    {
        for (auto& a : smear[c])
            a.gain = 0.64f * b;
        for (auto& a : loop[c])
            a.gain = 0.68f * b;
        for (auto& a : diff[c])
            a.gain = 0.72f * glide[4];
        hi[c].tune(std::min(glide[6], 0.48f * sr), sr);
        lo[c].tune(std::min(glide[7], 0.48f * sr), sr);
    }
    // Damping 0 gives 20000 Hz, 0.5 about 4690 Hz and 1 gives 1100 Hz, before the cap below half
    // the rate.
    float fd = 20000.0f * std::pow(0.055f, glide[3]);
    fd = std::min(std::max(fd, 1.0f), 0.49f * sr);
    dampCoefficient = 1.0f - std::exp(-TWO_PI * fd / sr);
    cloudWeight = 0.62f - 0.22f * b;
    // Last, because the gains depend on T and the flutter and modulation depths set above.
    updateDelays(smoothedSize);
}

void ReferenceCloudEngine::updateDelays(float size)
{
    const float base[8] = { 29.7f, 37.1f, 41.1f, 43.7f, 53.3f, 59.9f, 67.1f, 73.3f };
    const float longest[2] = { 331.0f, 307.0f };
    const float ms = sr / 1000.0f;
    const float F = flutterDepthSine + flutterDepthRandom;
    for (int i = 0; i < 8; ++i)
    {
        len[i] = size * base[i] * ms;
        // Loses 60 dB over T seconds, counting the mean modulated length. With T = 1.87 s, an
        // unmodulated 29.7 ms line gets 10^(-3 × 0.0297 / 1.87), about 0.896 per pass.
        gain[i] = std::pow(10.0f, -3.0f * (len[i] + modDepth + F) / (sr * T));
    }
    for (int j = 0; j < 2; ++j)
    {
        // Line j feeds the other channel, so that channel's two loop allpasses lengthen its path.
        // longest must match the last tap of each row in process.
        const int o = 1 - j;
        const float L = size * longest[j] * ms + F + static_cast<float>(loop[o][0].delay + loop[o][1].delay);
        cloudGain[j] = std::pow(10.0f, -3.0f * L / (sr * T));
    }
}

void ReferenceCloudEngine::clear()
{
    for (auto& line : tank)
        std::fill(line.b.begin(), line.b.end(), 0.0f);
    for (int c = 0; c < 2; ++c)
    {
        std::fill(cloud[c].b.begin(), cloud[c].b.end(), 0.0f);
        std::fill(pre[c].b.begin(), pre[c].b.end(), 0.0f);
        std::fill(shimmerLine[c].b.begin(), shimmerLine[c].b.end(), 0.0f);
        for (auto& a : smear[c])
            std::fill(a.ring.b.begin(), a.ring.b.end(), 0.0f);
        for (auto& a : loop[c])
            std::fill(a.ring.b.begin(), a.ring.b.end(), 0.0f);
        for (auto& a : diff[c])
            std::fill(a.ring.b.begin(), a.ring.b.end(), 0.0f);
        hi[c].ic1 = hi[c].ic2 = lo[c].ic1 = lo[c].ic2 = 0;
        cloudLow[c] = 0;
        shLow[c] = 0;
    }
    for (auto& d : damp)
        d = 0;
    envelope = 0;
    prevL = prevR = 0;
}

void ReferenceCloudEngine::process(float* left, float* right, int n)
{
    const float taps[2][4] = { { 89, 157, 241, 331 }, { 113, 193, 263, 307 } };
    const float base[8] = { 29.7f, 37.1f, 41.1f, 43.7f, 53.3f, 59.9f, 67.1f, 73.3f };
    const float ms = sr / 1000.0f;
    const float predelayTarget = std::min(std::max(st.predelay, 0.0f), 400.0f) * ms;
    const float freezeTarget = st.freeze ? 1.0f : 0.0f;

    for (int s = 0; s < n; ++s)
    {
        // Neither the longest cloud tap (331 ms at size 1) nor the pre-delay grows by more than half
        // a sample per sample or shrinks by more than a quarter.
        const float longest = 331.0f * ms;
        smoothedSize += std::min(std::max((st.size - smoothedSize) * sizeCoefficient, -0.25f / longest), 0.5f / longest);
        smoothedPredelay += std::min(std::max((predelayTarget - smoothedPredelay) * sizeCoefficient, -0.25f), 0.5f);
        z += (freezeTarget - z) * freezeCoefficient;
        if (gliding)
            stepGlides();
        // The clock runs on across calls, so the marks do not depend on the block size. Glides
        // that land between marks leave glidesAhead set for one last applyGlides; after that only
        // the size's effect is refreshed.
        if (clock++ % 32 == 0)
        {
            if (glidesAhead)
            {
                applyGlides();
                glidesAhead = gliding;
            }
            else
                updateDelays(smoothedSize);
        }
        // Freezing moves this to 1, where the damping filters pass their input unchanged and take
        // no more treble out of the loops.
        const float dampEffective = (1 - dampCoefficient) * z + dampCoefficient;
        const float open = 1 - z;

        for (auto& m : r)
        {
            m.countdown -= 1;
            if (m.countdown <= 0)
            {
                m.countdown = m.period;
                m.target = uniform();
            }
            m.value += (m.target - m.value) * m.coefficient;
        }
        const float r1 = r[0].value, r2 = r[1].value;

        flutterPhase += flutterIncrement;
        if (flutterPhase > TWO_PI)
            flutterPhase -= TWO_PI;
        const float t = (std::sin(flutterPhase) + 1) * flutterDepthSine + (r1 + 1) * flutterDepthRandom;

        float x[2] = { left[s], right[s] };
        float preOut[2], tap[2][4], cloudOut[2];
        // Both channels' taps are read before either cloud line is written, since each channel's
        // feedback takes the other's last tap.
        for (int c = 0; c < 2; ++c)
        {
            pre[c].put(x[c]);
            preOut[c] = pre[c].behind(smoothedPredelay) * open;
            const float sigma = c == 0 ? 1.0f : -1.0f;
            for (int i = 0; i < 4; ++i)
                tap[c][i] = cloud[c].behind((1 + sigma * 0.1f * static_cast<float>(i) * r2) * t + taps[c][i] * smoothedSize * ms);
            cloudOut[c] = 0.85f * tap[c][0] + 0.7f * tap[c][1] + 0.6f * tap[c][2] + 0.5f * tap[c][3];
        }
        for (int c = 0; c < 2; ++c)
        {
            const int o = 1 - c;
            float a = preOut[c];
            for (auto& stage : smear[c])
                a = stage.run(a);
            cloudLow[c] += (tap[o][3] - cloudLow[c]) * dampEffective;
            float y = cloudLow[c];
            for (auto& stage : loop[c])
                y = stage.run(y);
            const float g = cloudGain[o];
            // The loop gain fades from g to 1 as z rises, so a frozen cloud holds its level while
            // its input fades out.
            cloud[c].put(sc(((1 - g) * z + g) * y + a));
        }

        // Shimmer: line 0 from the previous right output, line 1 from the previous left.
        float sh[2] = { 0, 0 };
        const float shIn[2] = { prevR, prevL };
        const bool active = shimmerAmount > 0.0001f && z < 0.999f;
        float G = 0;
        if (active)
        {
            const float e = std::fabs((prevR + prevL) * 0.5f);
            envelope += (e - envelope) * (e > envelope ? attack : release);
            // Turns the shimmer down once the output envelope passes 0.2: at 0.7 the divisor is 4.
            G = shimmerAmount / (1 + 6 * std::max(envelope - 0.2f, 0.0f));
        }
        for (int l = 0; l < 2; ++l)
        {
            // Writing and phase go on while the shimmer is inactive, so it resumes with current
            // history.
            shimmerLine[l].put(shIn[l]);
            // The delay changes by 1 - ratio samples per sample, so the line is read at `ratio`
            // times its speed. Floor also wraps phases that run below 0.
            shPhase[l] += (1 - ratio) / shWindow;
            shPhase[l] -= std::floor(shPhase[l]);
            if (!active)
                continue;
            const float p1 = shPhase[l];
            const float p2 = (p1 + 0.5f) - std::floor(p1 + 0.5f);
            const float A = shimmerLine[l].behind(p1 * shWindow + 1);
            const float B = shimmerLine[l].behind(p2 * shWindow + 1);
            // Two reads half a window apart, with weights that sum to 1; each is silent where its
            // own phase wraps, which hides the jump.
            const float y = (0.5f - 0.5f * std::cos(TWO_PI * p1)) * A + (0.5f - 0.5f * std::cos(TWO_PI * p2)) * B;
            shLow[l] += (y - shLow[l]) * shLowCoefficient;
            sh[l] = std::tanh(G * shLow[l]) * open;
        }
        if (active)
            energy += sh[0] * sh[0] + sh[1] * sh[1];

        float in[2];
        for (int c = 0; c < 2; ++c)
        {
            float v = 0.45f * open * cloudOut[c] + 0.55f * preOut[c] + sh[c];
            for (auto& stage : diff[c])
                v = stage.run(v);
            in[c] = v;
        }

        float y[8], S = 0;
        for (int i = 0; i < 8; ++i)
        {
            const float m = std::sin(phase[i]);
            phase[i] += (1 + 0.137f * static_cast<float>(i)) * modIncrement;
            if (phase[i] > TWO_PI)
                phase[i] -= TWO_PI;
            const float tau = i % 2 == 0 ? -1.0f : 1.0f;
            const float length = smoothedSize * base[i] * ms; // the lengths follow the size every sample
            const float read = tank[i].behind((m + 1) * modDepth + length + (1 + tau * 0.25f * r2) * t);
            damp[i] += (read - damp[i]) * dampEffective;
            y[i] = ((1 - gain[i]) * z + gain[i]) * damp[i];
            S += y[i];
        }
        // Needs the sum of all eight lines, hence a second loop. Subtracting a quarter of it
        // preserves energy: a lone 1 becomes 0.75 and seven times -0.25, whose squares sum to 1.
        for (int i = 0; i < 8; ++i)
            tank[i].put(sc(y[i] - 0.25f * S + 0.4f * (i % 2 == 0 ? in[0] : in[1])));

        float out[2] = { 0.6f * (y[0] + y[2] - y[4] + y[6]) + cloudWeight * cloudOut[0],
                         0.6f * (y[1] - y[3] + y[5] + y[7]) + cloudWeight * cloudOut[1] };
        for (int c = 0; c < 2; ++c)
        {
            float q1, q2;
            hi[c].tick(out[c], q1, q2);
            const float low = q2;
            lo[c].tick(low, q1, q2);
            // The high-pass is the input less k times the band-pass and less the low-pass; low
            // keeps that input, as the second tick overwrites q2.
            out[c] = low - lo[c].k * q1 - q2;
        }
        prevL = out[0];
        prevR = out[1];
        left[s] = out[0];
        right[s] = out[1];
    }
}

} // namespace reference
