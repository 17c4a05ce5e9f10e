// backdrop: draws the editor's backdrop "backdrop.jpg", a 1536 x 1024 progressive JPEG of a
// dark night landscape: a mesa horizon a third of the way down with a faint warm glow behind it,
// violet luminous wisps and stars in the sky, and the lower two thirds almost black, so that the
// controls drawn over it stay readable. Every pixel comes from integer hashes and plain
// arithmetic, so each run writes the same bytes.
// Usage: backdrop OUTPUT_FOLDER   (the committed image lives in resources/images)
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace
{

constexpr int imageWidth = 1536;
constexpr int imageHeight = 1024;
constexpr double horizon = 0.34; // of the height, where the plain meets the sky

uint32_t hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

double unitHash(uint32_t x, uint32_t salt)
{
    return static_cast<double>(hash(x * 2654435761U + salt) & 0xFFFFFF) / 16777215.0;
}

double smooth(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

// Value noise on an integer lattice, smoothly blended: the soft structure of the wisps.
double valueNoise(double x, double y, uint32_t salt)
{
    const auto ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const auto tx = smooth(x - ix), ty = smooth(y - iy);
    auto corner = [salt](int cx, int cy)
    { return unitHash(static_cast<uint32_t>(cx) * 73856093U ^ static_cast<uint32_t>(cy) * 19349663U, salt); };
    const auto top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * tx;
    const auto bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

double fractalNoise(double x, double y, uint32_t salt)
{
    double sum = 0.0, amplitude = 0.5;
    for (int octave = 0; octave < 5; ++octave)
    {
        sum += amplitude * valueNoise(x, y, salt + static_cast<uint32_t>(octave) * 101U);
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    return sum;
}

struct Rgb
{
    double r, g, b;
};

Rgb operator+(Rgb a, Rgb b)
{
    return { a.r + b.r, a.g + b.g, a.b + b.b };
}

Rgb operator*(Rgb a, double k)
{
    return { a.r * k, a.g * k, a.b * k };
}

Rgb mix(Rgb a, Rgb b, double t)
{
    return a + (b + a * -1.0) * t;
}

// Height of the land above the horizon line, in units of the image height, at x in 0..1: a low
// rolling plain with three flat-topped mesas whose sides fall steeply.
double landHeight(double x)
{
    struct Mesa
    {
        double left, right, height, slope;
    };
    constexpr Mesa mesas[] = { { 0.07, 0.24, 0.060, 0.018 }, { 0.55, 0.63, 0.042, 0.012 }, { 0.70, 0.92, 0.075, 0.022 } };

    auto height = 0.010 + 0.006 * std::sin(x * 9.0 + 0.7) + 0.004 * std::sin(x * 23.0 + 2.1)
                  + 0.004 * (fractalNoise(x * 40.0, 3.0, 5) - 0.5);
    for (const auto& mesa : mesas)
    {
        const auto ragged = mesa.slope * (0.6 + 0.8 * fractalNoise(x * 30.0, 1.0, 13));
        const auto rise = std::clamp((x - (mesa.left - ragged)) / ragged, 0.0, 1.0);
        const auto fall = std::clamp(((mesa.right + ragged) - x) / ragged, 0.0, 1.0);
        const auto shape = smooth(std::min(rise, fall));
        const auto rim = 0.008 * (fractalNoise(x * 70.0, 7.0, 11) - 0.5);
        height = std::max(height, mesa.height * shape + rim * shape);
    }
    return height;
}

Rgb skyColour(double x, double y)
{
    const Rgb zenith { 0.035, 0.030, 0.070 };
    const Rgb low { 0.090, 0.055, 0.095 };
    const auto towardsHorizon = std::clamp(y / horizon, 0.0, 1.0);
    auto colour = mix(zenith, low, towardsHorizon * towardsHorizon);

    // A warm glow behind the land, strongest right of centre, as if a town lay beyond the mesas.
    const auto glowX = (x - 0.62) / 0.35, glowY = (horizon - y) / 0.09;
    const auto glow = std::exp(-(glowX * glowX) - glowY * glowY);
    colour = colour + Rgb { 0.30, 0.14, 0.06 } * (0.55 * glow);

    // Violet wisps: stretched noise, lit where it crosses a band, densest a little above the land.
    const auto stretchX = x * 3.2, stretchY = y * 11.0;
    const auto warp = fractalNoise(stretchX * 0.7, stretchY * 0.5, 41);
    const auto band = fractalNoise(stretchX + warp * 1.8, stretchY + warp * 2.5, 77);
    const auto wisp = std::pow(std::clamp((band - 0.42) / 0.30, 0.0, 1.0), 1.8);
    const auto height = std::clamp(1.0 - std::abs(y - 0.17) / 0.16, 0.0, 1.0);
    colour = colour + Rgb { 0.26, 0.14, 0.42 } * (1.3 * wisp * height);
    return colour;
}

// Stars: a sparse hashed field, brighter ones with a small soft disc, fading towards the horizon.
double starLight(int px, int py)
{
    double light = 0.0;
    constexpr int cell = 6;
    const auto cx = px / cell, cy = py / cell;
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            const auto key = static_cast<uint32_t>((cx + dx) * 92821 + (cy + dy) * 68917);
            if (unitHash(key, 3) > 0.11)
                continue;
            const auto sx = (cx + dx) * cell + unitHash(key, 4) * cell;
            const auto sy = (cy + dy) * cell + unitHash(key, 5) * cell;
            const auto brightness = std::pow(unitHash(key, 6), 4.0);
            const auto radius = 0.45 + 1.1 * brightness;
            const auto distance2 = (px + 0.5 - sx) * (px + 0.5 - sx) + (py + 0.5 - sy) * (py + 0.5 - sy);
            light += (0.15 + 0.85 * brightness) * std::exp(-distance2 / (radius * radius));
        }
    }
    return light;
}

Rgb pixelColour(int px, int py)
{
    const auto x = (px + 0.5) / imageWidth, y = (py + 0.5) / imageHeight;
    const auto land = horizon - landHeight(x);
    if (y >= land)
    {
        // The land: almost black, a breath of the glow on the rims, darker still downwards.
        const auto depth = std::clamp((y - land) / (1.0 - land), 0.0, 1.0);
        const auto rimLight = std::exp(-(y - land) * imageHeight / 3.0) * 0.5;
        const auto ground = Rgb { 0.030, 0.026, 0.032 } * (1.0 - 0.55 * depth);
        const auto texture = 0.006 * (fractalNoise(x * 60.0, y * 90.0, 23) - 0.5);
        return ground + Rgb { 0.20, 0.10, 0.06 } * (rimLight * skyColour(x, land).r) + Rgb { texture, texture, texture };
    }

    const auto fade = std::clamp((land - y) / 0.12, 0.0, 1.0);
    const auto star = starLight(px, py) * (0.25 + 0.75 * fade);
    return skyColour(x, y) + Rgb { 0.85, 0.82, 0.92 } * star;
}

unsigned char toByte(double value, int px, int py, uint32_t channel)
{
    // Ordered dither so the dark gradients do not band.
    const auto dither = unitHash(static_cast<uint32_t>(py * imageWidth + px), 60 + channel) - 0.5;
    const auto linear = std::clamp(value, 0.0, 1.0);
    return static_cast<unsigned char>(std::clamp(std::lround(linear * 255.0 + dither), 0L, 255L));
}

std::vector<unsigned char> drawBackdrop()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(imageWidth * imageHeight * 3));
    for (int py = 0; py < imageHeight; ++py)
    {
        for (int px = 0; px < imageWidth; ++px)
        {
            const auto colour = pixelColour(px, py);
            auto* out = &pixels[static_cast<size_t>((py * imageWidth + px) * 3)];
            out[0] = toByte(colour.r, px, py, 0);
            out[1] = toByte(colour.g, px, py, 1);
            out[2] = toByte(colour.b, px, py, 2);
        }
    }
    return pixels;
}

bool writeProgressiveJpeg(const std::string& path, const std::vector<unsigned char>& pixels)
{
    auto* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;

    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = imageWidth;
    info.image_height = imageHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 88, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        auto* row = const_cast<unsigned char*>(&pixels[static_cast<size_t>(info.next_scanline) * imageWidth * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: backdrop OUTPUT_FOLDER\n";
        return 2;
    }
    const auto path = std::string(argv[1]) + "/backdrop.jpg";
    if (!writeProgressiveJpeg(path, drawBackdrop()))
    {
        std::cerr << "could not write " << path << "\n";
        return 1;
    }
    std::cout << "wrote " << path << "\n";
    return 0;
}
