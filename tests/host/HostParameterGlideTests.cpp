// Turning any knob while a sound rings must not buzz or click: a sustained sine through the built
// plug-in, wet only, each parameter moved from its default to an extreme and back, and the
// roughness (second difference against level, 50 ms windows) of the output compared with the
// steady sound on either side of the change.
#include "support/AudioAnalysis.h"
#include "support/HostFixture.h"
#include "velorin-render/Spectrogram.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr double sampleRate = 48000.0;
constexpr size_t window = 2400; // 50 ms
constexpr double allowedRise = 6.0; // dB above the rougher steady sound
constexpr double leg = 3.0; // seconds after each change: the longest glide takes 1.3 s

struct Setting
{
    const char* id;
    const char* value;
};

// Wet only and without the tank's own motion, so the only movement heard is the change itself.
constexpr Setting plainTank[] = { { "mix", "100" }, { "shimmer", "0" }, { "flutter", "0" }, { "mod", "0" } };

struct Change
{
    const char* id;
    const char* from;
    const char* to;
    Setting context { nullptr, nullptr }; // a setting the change needs to be heard at all

    friend void PrintTo(const Change& change, std::ostream* out)
    {
        *out << change.id << " " << change.from << " -> " << change.to;
    }
};

// Every parameter from its default (or the plain tank's setting) to an extreme, both ways where
// the default lies in between.
const Change changes[] = {
    { "decay", "8", "60" },         { "decay", "8", "1" },         { "flutter", "0", "100" },
    { "blur", "60", "100" },        { "blur", "60", "0" },         { "damping", "35", "100" },
    { "damping", "35", "0" },       { "mix", "100", "0" },         { "size", "100", "300" },
    { "size", "100", "10" },        { "size", "100", "260" },      { "size", "100", "40" },
    { "predelay", "20", "400" },    { "predelay", "20", "250" },   { "predelay", "20", "0" },
    { "diffusion", "80", "0" },     { "diffusion", "80", "100" },  { "mod", "0", "100" },
    { "shimmer", "0", "100" },      { "interval", "+12", "-12", { "shimmer", "50" } },
    { "highcut", "12000", "1000" }, { "highcut", "12000", "20000" }, { "lowcut", "60", "800" },
    { "lowcut", "60", "20" },       { "freeze", "Off", "On" },     { "output", "0", "-24" },
    { "output", "0", "12" },
};

// Renders a steady 440 Hz sine through the plug-in and keeps what comes out.
class SineThroughPlugin
{
public:
    explicit SineThroughPlugin(velorin_host::HostedPlugin& pluginToUse) : plugin(pluginToUse) {}

    void render(double seconds)
    {
        const auto samples = static_cast<int>(seconds * sampleRate);
        juce::AudioBuffer<float> buffer(2, samples);
        for (int i = 0; i < samples; ++i)
        {
            const auto value = 0.25f * static_cast<float>(std::sin(phase));
            phase += 2.0 * std::numbers::pi * 440.0 / sampleRate;
            buffer.setSample(0, i, value);
            buffer.setSample(1, i, value);
        }
        plugin.process(buffer);
        for (int c = 0; c < 2; ++c)
            output[c].insert(output[c].end(), buffer.getReadPointer(c), buffer.getReadPointer(c) + samples);
    }

    size_t position() const { return output[0].size(); }
    const std::vector<float>& channel(int c) const { return output[c]; }

    // The rougher channel's roughness in each 50 ms window of [from, to).
    std::vector<double> windows(size_t from, size_t to) const
    {
        std::vector<double> result;
        for (auto start = from; start + window <= to; start += window)
            result.push_back(std::max(test::roughness(output[0], start, start + window),
                                      test::roughness(output[1], start, start + window)));
        return result;
    }

    double worst(size_t from, size_t to) const
    {
        const auto all = windows(from, to);
        return *std::max_element(all.begin(), all.end());
    }

    // The typical window of a stretch where nothing changes.
    double steady(size_t from, size_t to) const
    {
        auto all = windows(from, to);
        std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() / 2), all.end());
        return all[all.size() / 2];
    }

private:
    velorin_host::HostedPlugin& plugin;
    double phase = 0.0;
    std::vector<float> output[2];
};

size_t seconds(double s)
{
    return static_cast<size_t>(s * sampleRate);
}

class ParameterGlide : public test::HostFixture, public ::testing::WithParamInterface<Change>
{
protected:
    void settle(std::initializer_list<Setting> extra = {})
    {
        for (const auto& setting : plainTank)
            ASSERT_TRUE(host->setFromText(setting.id, setting.value));
        for (const auto& setting : extra)
        {
            if (setting.id != nullptr)
            {
                ASSERT_TRUE(host->setFromText(setting.id, setting.value));
            }
        }
    }
};

// A shrinking size raises the pitch of everything circulating in the tank and the cloud loop (the
// loop squeezes what it holds, a little more on every pass, up to the ratio of the lengths): that
// climb is the glide itself, heard as a rising whoosh, and the signal is rougher while it lasts.
// What must never be there is a buzz or a click. So a shrinking leg keeps the bound for its first
// 250 ms, where a jump at every length update is heard at once, and every leg, shrinking or not,
// rises smoothly: no window stands out from its neighbours.
void expectSmoothLeg(const SineThroughPlugin& sine, double start, double steadyBefore, double steadyAfter, bool shrinks)
{
    const auto bound = std::max(steadyBefore, steadyAfter) + allowedRise;
    const auto judged = shrinks ? 0.25 : leg - 0.5;
    EXPECT_LE(sine.worst(seconds(start), seconds(start + judged)), bound)
        << "steady " << steadyBefore << " dB before, " << steadyAfter << " dB after";

    const auto windows = sine.windows(seconds(start) - window, seconds(start + leg));
    for (size_t i = 1; i + 1 < windows.size(); ++i)
        EXPECT_LE(windows[i], (windows[i - 1] + windows[i + 1]) / 2.0 + allowedRise)
            << "window at " << start - 0.05 + 0.05 * static_cast<double>(i) << " s";
}

bool shrinksSize(const char* id, const char* from, const char* to)
{
    return juce::String(id) == "size" && juce::String(to).getFloatValue() < juce::String(from).getFloatValue();
}

TEST_P(ParameterGlide, NeitherWayIsRougherThanTheSteadySound)
{
    const auto& change = GetParam();
    settle({ change.context, { change.id, change.from } });
    SineThroughPlugin sine(*host);

    sine.render(3.0);
    const auto before = sine.steady(seconds(2.5), seconds(3.0));
    ASSERT_TRUE(host->setFromText(change.id, change.to));
    sine.render(leg);
    const auto there = sine.steady(seconds(3.0 + leg - 0.5), seconds(3.0 + leg));
    ASSERT_TRUE(host->setFromText(change.id, change.from));
    sine.render(leg);
    const auto back = sine.steady(seconds(3.0 + 2 * leg - 0.5), seconds(3.0 + 2 * leg));

    expectSmoothLeg(sine, 3.0, before, there, shrinksSize(change.id, change.from, change.to));
    expectSmoothLeg(sine, 3.0 + leg, there, back, shrinksSize(change.id, change.to, change.from));
}

INSTANTIATE_TEST_SUITE_P(EveryParameter, ParameterGlide, ::testing::ValuesIn(changes),
                         [](const ::testing::TestParamInfo<Change>& change)
                         {
                             const auto& c = change.param;
                             auto name = juce::String(c.id) + "_" + c.from + "_to_" + c.to;
                             return name.replaceCharacters("+-", "pm").retainCharacters(
                                 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_").toStdString();
                         });

using VaryGlide = ParameterGlide;

// Vary moves "size" every 1/64 note (31 ms at the host's absent tempo of 120) to a new random
// place within +-25 % of its range: a constant glide up and down.
TEST_F(VaryGlide, FastestVaryOnSizeIsNoRougherThanItsEnds)
{
    settle();
    const auto steadyAt = [this](const char* size)
    {
        EXPECT_TRUE(host->setFromText("size", size));
        SineThroughPlugin sine(*host);
        sine.render(3.0);
        return sine.steady(seconds(2.0), seconds(3.0));
    };
    // The range around 100 %: normalised 0.31 +- 0.25, sizes 27 % to 173 %.
    const auto roughestEnd = std::max({ steadyAt("27"), steadyAt("173"), steadyAt("100") });

    auto document = host->stateDocument();
    ASSERT_NE(document, nullptr);
    document->deleteAllChildElementsWithTagName("VARY");
    auto* vary = document->createNewChildElement("VARY");
    vary->setAttribute("size", 0.25);
    vary->setAttribute("tw_rate", 0);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary(*document, state);
    host->setPluginState(state);

    SineThroughPlugin sine(*host);
    sine.render(10.0);
    EXPECT_LE(sine.worst(seconds(0.5), seconds(10.0)), roughestEnd + allowedRise);
}

// The sound of a size glide, to look at: build/*/tests/size-glide.png.
TEST_F(VaryGlide, SizeGlidePicture)
{
    settle();
    SineThroughPlugin sine(*host);
    sine.render(1.0);
    ASSERT_TRUE(host->setFromText("size", "260"));
    sine.render(2.0);
    const auto image = velorin_render::spectrogram(sine.channel(0), sampleRate, 0.0, 8000.0, 600, 300, false);
    EXPECT_TRUE(velorin_render::writePng(image, juce::File(VELORIN_TEST_OUTPUT_DIR).getChildFile("size-glide.png")));
}

} // namespace
