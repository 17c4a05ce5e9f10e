// An independent, deliberately plain model of the cloud engine, written from the product's
// description line by line: scalar loops, one ring per line, the library's sin, cos and tanh.
// The product engine is compared against it sample by sample; it is slow and never ships.
#pragma once

#include "product/engine/EngineSettings.h"

#include <cstdint>
#include <vector>

namespace reference
{

struct Ring
{
    std::vector<float> b;
    int mask = 0;
    int w = 0;

    void size(int capacity);
    void put(float x);
    float at(float p) const;
    float behind(float d) const { return at(static_cast<float>(w - 1) - d); }
};

struct Allpass
{
    Ring ring;
    int delay = 2;
    float gain = 0.0f;

    void size(float factor, float ms, float sr);
    float run(float x);
};

struct Svf
{
    float g = 0, k = 1.6666666f, a1 = 0, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;
    void tune(float fc, float sr);
    void tick(float x, float& q1, float& q2);
};

struct Wander
{
    float value = 0, target = 0, coefficient = 0.0001f;
    int32_t countdown = 0, period = 1000;
};

class ReferenceCloudEngine
{
public:
    void prepare(float sampleRate, const halcyra::EngineSettings& s);
    void setSettings(const halcyra::EngineSettings& s);
    void updateDelays(float size);
    // The coefficients of the gliding settings (decay, flutter, blur, damping, diffusion, mod
    // depth, high cut, low cut), then updateDelays.
    void applyGlides();
    void process(float* left, float* right, int n);
    void clear();
    float energy = 0.0f;

private:
    float uniform();
    void stepGlides();
    float sr = 44100.0f;
    halcyra::EngineSettings st;
    float T = 8.0f * 0.935f;
    Ring tank[8], cloud[2], pre[2], shimmerLine[2];
    Allpass smear[2][6], loop[2][2], diff[2][4];
    float len[8] = {}, gain[8] = {}, damp[8] = {}, phase[8] = {};
    float cloudGain[2] = { 0.5f, 0.5f }, cloudLow[2] = {};
    float smoothedSize = 1.0f, smoothedPredelay = 0.0f, z = 0.0f;
    float sizeCoefficient = 0.001f, freezeCoefficient = 0.001f;
    float flutterDepthSine = 0, flutterDepthRandom = 0, flutterIncrement = 0, flutterPhase = 0;
    float modDepth = 0, modIncrement = 0;
    Wander r[2];
    float glideTarget[8] = {}, glide[8] = {}, glideCoefficient = 0.001f;
    bool gliding = false, glidesAhead = false;
    halcyra::EngineSettings given; // as last given to setSettings
    bool prepared = false;
    uint32_t clock = 0; // samples since preparation: coefficients follow the glides every 32
    uint32_t state = 0x51a7c0deu;
    float dampCoefficient = 1.0f, cloudWeight = 0.5f;
    float prevL = 0, prevR = 0;
    Svf hi[2], lo[2];
    float shPhase[2] = {}, shWindow = 0.09f * 44100.0f, shLow[2] = {}, shLowCoefficient = 0;
    float envelope = 0, attack = 0.01f, release = 0.001f, shimmerAmount = 0, ratio = 2.0f;
};

} // namespace reference
