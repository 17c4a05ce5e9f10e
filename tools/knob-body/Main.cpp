// knob-body: draws the two knob body images the kit embeds, "knob-body.png" (512 x 512) and
// "knob-body-small.png" (256 x 256): a dark, finely brushed disc with a thin bronze rim on
// transparency, the disc spanning 75 % of the width. Every pixel comes from integer hashes and
// plain arithmetic, so each run writes the same bytes.
// Usage: knob-body OUTPUT_FOLDER   (the committed images live in resources/images)
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{

constexpr double pi = 3.14159265358979323846;

// A well-mixed 32-bit hash of an integer: the grain of the brushing.
juce::uint32 hash(juce::uint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

double grain(juce::uint32 ring, juce::uint32 salt)
{
    return static_cast<double>(hash(ring * 2654435761U + salt) & 0xFFFF) / 65535.0 - 0.5;
}

// Concentric brushing: a value per ring of a quarter design pixel, blended between rings, with
// a slower wander so the strokes read as fine turned grooves rather than noise.
double brushing(double radiusInUnits)
{
    const auto position = radiusInUnits * 4.0;
    const auto ring = static_cast<juce::uint32>(position);
    const auto t = position - std::floor(position);
    const auto fine = grain(ring, 17) * (1.0 - t) + grain(ring + 1, 17) * t;
    const auto coarsePosition = radiusInUnits * 0.5;
    const auto coarseRing = static_cast<juce::uint32>(coarsePosition);
    const auto ct = coarsePosition - std::floor(coarsePosition);
    const auto coarse = grain(coarseRing, 91) * (1.0 - ct) + grain(coarseRing + 1, 91) * ct;
    return 0.75 * fine + 0.5 * coarse;
}

struct Rgb
{
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

// Colour of the body at a point given in units of the disc radius (0 at the centre, 1 at the edge).
Rgb bodyColour(double x, double y)
{
    const auto r = std::sqrt(x * x + y * y);
    const auto angle = std::atan2(y, x);
    const auto lightFromTopLeft = std::clamp(0.5 - 0.5 * (x + y) / std::max(r, 1e-9) * std::min(r * 3.0, 1.0), 0.0, 1.0);

    constexpr double rimStart = 0.955;
    if (r >= rimStart)
    {
        // Thin bronze rim, lit from the top left, darker on its outer edge.
        const Rgb bronzeDark { 74.0, 50.0, 30.0 }, bronzeLight { 196.0, 146.0, 96.0 };
        auto c = mix(bronzeDark, bronzeLight, std::pow(lightFromTopLeft, 1.4));
        const auto across = (r - rimStart) / (1.0 - rimStart);
        const auto edge = 1.0 - 0.45 * across * across;
        return { c.r * edge, c.g * edge, c.b * edge };
    }

    // Brushed face: anisotropic sheen from a light at the top left (two lobes, as turned metal
    // shows), fine concentric grooves, and a gentle fall-off towards the rim.
    const auto units = r * 0.375 * 512.0; // grooves at the same pitch in both image sizes
    const auto sheen = std::pow(std::abs(std::cos(angle + pi / 4.0)), 6.0);
    const auto base = 28.0 + 10.0 * lightFromTopLeft + 22.0 * sheen * (0.4 + 0.6 * r);
    const auto groove = 9.0 * brushing(units) * (0.6 + 0.4 * sheen);
    const auto falloff = 1.0 - 0.18 * std::pow(r, 4.0);
    const auto grooveShadow = r > 0.93 ? 0.75 + 0.25 * (rimStart - r) / (rimStart - 0.93) : 1.0; // the step up to the rim
    const auto v = std::clamp((base + groove) * falloff * grooveShadow, 0.0, 255.0);
    return { v, v * 0.985, v * 1.04 };
}

juce::Image drawBody(int size)
{
    juce::Image image(juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    const auto centre = 0.5 * size;
    const auto radius = 0.375 * size;
    constexpr int sub = 4; // 4 x 4 samples per pixel for a clean edge

    for (int py = 0; py < size; ++py)
    {
        for (int px = 0; px < size; ++px)
        {
            double r = 0.0, g = 0.0, b = 0.0, coverage = 0.0;
            for (int sy = 0; sy < sub; ++sy)
            {
                for (int sx = 0; sx < sub; ++sx)
                {
                    const auto x = (px + (sx + 0.5) / sub - centre) / radius;
                    const auto y = (py + (sy + 0.5) / sub - centre) / radius;
                    if (x * x + y * y > 1.0)
                        continue;
                    const auto c = bodyColour(x, y);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    coverage += 1.0;
                }
            }
            if (coverage == 0.0)
                continue;

            const auto alpha = coverage / (sub * sub);
            const auto channel = [&](double sum) { return static_cast<juce::uint8>(std::lround(std::clamp(sum / coverage, 0.0, 255.0))); };
            const auto colour = juce::Colour(channel(r), channel(g), channel(b), static_cast<juce::uint8>(std::lround(alpha * 255.0)));
            pixels.setPixelColour(px, py, colour);
        }
    }
    return image;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream(image, stream);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "usage: knob-body OUTPUT_FOLDER\n";
        return 1;
    }
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1])));
    folder.createDirectory();

    const std::pair<const char*, int> images[] = { { "knob-body.png", 512 }, { "knob-body-small.png", 256 } };
    for (const auto& [name, size] : images)
    {
        const auto file = folder.getChildFile(name);
        if (!writePng(drawBody(size), file))
        {
            std::cerr << "knob-body: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << "wrote " << file.getFullPathName() << "\n";
    }
    return 0;
}
