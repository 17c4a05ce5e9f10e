// The parameters as LV2 control ports: each port's description, and how port values, the editor
// and restored documents agree, with the product's processor behind port buffers of our own and a
// host that plays the editor's port writes back one block later, as LV2 hosts do.
#include "framework/editor/Lv2EditorPorts.h"
#include "framework/processor/Lv2ControlPorts.h"
#include "product/Halcyra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>

namespace
{

struct PortCase
{
    const char* id;
    const char* unit;
    float minimum, maximum, defaultValue;
    bool toggled, enumeration, logarithmic;
};

TEST(Lv2Ports, EachParameterIsAPortWithItsUnitRangeAndProperties)
{
    // A skewed travel is logarithmic only where the range starts above 0 (a log scale never reaches 0).
    const PortCase cases[] = {
        { "decay", "units:s", 1, 60, 8, false, false, true },         { "flutter", "units:pc", 0, 100, 20, false, false, false },
        { "blur", "units:pc", 0, 100, 60, false, false, false },      { "damping", "units:pc", 0, 100, 35, false, false, false },
        { "mix", "units:pc", 0, 100, 40, false, false, false },       { "size", "units:pc", 10, 300, 100, false, false, false },
        { "predelay", "units:ms", 0, 400, 20, false, false, false },  { "diffusion", "units:pc", 0, 100, 80, false, false, false },
        { "mod", "units:pc", 0, 100, 30, false, false, false },       { "shimmer", "units:pc", 0, 100, 0, false, false, false },
        { "interval", "units:semitone12TET", -12, 24, 12, false, true, false },
        { "highcut", "units:hz", 1000, 20000, 12000, false, false, true },
        { "lowcut", "units:hz", 20, 800, 60, false, false, true },    { "freeze", "", 0, 1, 0, true, false, false },
        { "output", "units:db", -24, 12, 0, false, false, false },
    };

    halcyra::Halcyra processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ(parameters.size(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.id);
        const ambient::Lv2PortMapping port(*parameters[i]);
        EXPECT_EQ(port.symbol, c.id); // in processor order
        EXPECT_EQ(port.unit, c.unit);
        EXPECT_EQ(port.minimum, c.minimum);
        EXPECT_EQ(port.maximum, c.maximum);
        // Exactly the value the description states, as a host reads it back from the Turtle.
        EXPECT_EQ(port.defaultValue, c.defaultValue);
        EXPECT_EQ(juce::String(port.defaultValue).getFloatValue(), port.defaultValue);
        EXPECT_EQ(port.toggled, c.toggled);
        EXPECT_EQ(port.enumeration, c.enumeration);
        EXPECT_EQ(port.logarithmic, c.logarithmic);
        EXPECT_EQ(port.portValue(parameters[i]->getDefaultValue()), port.defaultValue);
        // A port value read back through the normalised form is the same port value.
        for (const auto normalised : { 0.0f, 0.1f, 0.37f, 0.5f, 0.9f, 1.0f })
        {
            const auto value = port.portValue(normalised);
            EXPECT_EQ(port.portValue(port.normalised(value)), value) << normalised;
        }
    }
}

TEST(Lv2Ports, TheIntervalIsAnEnumerationOfSemitonesAndOutOfRangeValuesAreClamped)
{
    halcyra::Halcyra processor;
    const ambient::Lv2PortMapping interval(*processor.getParameterState().getParameter("interval"));
    std::vector<std::pair<float, juce::String>> points;
    for (const auto& point : interval.scalePoints)
        points.emplace_back(point.value, point.label);
    const std::vector<std::pair<float, juce::String>> expected { { 12.0f, "+12" }, { 7.0f, "+7" }, { 19.0f, "+19" },
                                                                  { 24.0f, "+24" }, { -12.0f, "-12" } };
    EXPECT_EQ(points, expected);
    // Between two intervals a value goes to the nearer; beyond them to the last.
    const std::pair<float, float> cases[] = { { 12.0f, 12.0f }, { 8.0f, 7.0f }, { 22.0f, 24.0f }, { -3.0f, -12.0f }, { 100.0f, 24.0f } };
    for (const auto& [value, chosen] : cases)
        EXPECT_EQ(interval.portValue(interval.normalised(value)), chosen) << value;

    const ambient::Lv2PortMapping decay(*processor.getParameterState().getParameter("decay"));
    EXPECT_EQ(decay.portValue(decay.normalised(1000.0f)), 60.0f);
    EXPECT_EQ(decay.portValue(decay.normalised(-5.0f)), 1.0f);
}

// The processor behind its ports, one buffer per port as a host connects them, and a host that
// takes the editor's port writes into its buffers at the next block.
class Lv2PortsAgreement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < ports.size(); ++i)
        {
            buffers[static_cast<size_t>(i)] = ambient::Lv2PortMapping(*processor.getParameters()[i]).defaultValue;
            ASSERT_TRUE(ports.connect(ports.portIndex(i), &buffers[static_cast<size_t>(i)]));
        }
        ASSERT_FALSE(ports.connect(firstIndex - 1, nullptr)); // the wrapper's own port
    }

    void block()
    {
        if (!pendingWrites.empty())
        {
            const auto [index, value] = pendingWrites.front();
            pendingWrites.pop_front();
            buffers[index - firstIndex] = value;
        }
        ports.applyHostChanges();
    }

    int port(const juce::String& id) const
    {
        for (int i = 0; i < processor.getParameters().size(); ++i)
            if (ambient::Lv2PortMapping(*processor.getParameters()[i]).symbol == id)
                return i;
        return -1;
    }

    float plain(const juce::String& id)
    {
        return processor.getParameterState().getParameter(id)->convertFrom0to1(processor.getParameterState().getParameter(id)->getValue());
    }

    void setPlain(const juce::String& id, float value)
    {
        auto* parameter = processor.getParameterState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    static constexpr uint32_t firstIndex = 9;
    halcyra::Halcyra processor;
    ambient::Lv2ControlPorts ports { processor, firstIndex };
    std::array<float, 15> buffers {};
    std::deque<std::pair<uint32_t, float>> pendingWrites;
};

TEST_F(Lv2PortsAgreement, AHostsPortChangeIsAppliedAndAPortLeftAloneChangesNothing)
{
    block();
    EXPECT_FLOAT_EQ(plain("decay"), 8.0f);
    buffers[static_cast<size_t>(port("decay"))] = 20.0f;
    buffers[static_cast<size_t>(port("interval"))] = 19.0f;
    buffers[static_cast<size_t>(port("freeze"))] = 1.0f;
    block();
    EXPECT_FLOAT_EQ(plain("decay"), 20.0f);
    EXPECT_EQ(processor.getParameterState().getParameter("interval")->getCurrentValueAsText(), "+19");
    EXPECT_FLOAT_EQ(plain("freeze"), 1.0f);

    // The editor (or a preset, or Random) moves decay; the host's port stays at 20.
    setPlain("decay", 3.0f);
    block();
    block();
    EXPECT_FLOAT_EQ(plain("decay"), 3.0f);

    // Values no parameter can take.
    buffers[static_cast<size_t>(port("mix"))] = std::numeric_limits<float>::quiet_NaN();
    buffers[static_cast<size_t>(port("size"))] = 1.0e9f;
    block();
    EXPECT_FLOAT_EQ(plain("mix"), 40.0f);
    EXPECT_FLOAT_EQ(plain("size"), 300.0f);
}

TEST_F(Lv2PortsAgreement, ARestoredDocumentKeepsItsSoundWhenTheHostRestoresNoPortValues)
{
    // A session saved before the parameters were ports: the host restores the document into a
    // fresh instance, before its first block, and leaves the ports at their defaults.
    halcyra::Halcyra saved;
    saved.getParameterState().getParameter("decay")->setValueNotifyingHost(0.9f);
    saved.getParameterState().getParameter("mix")->setValueNotifyingHost(1.0f);
    juce::MemoryBlock document;
    saved.getStateInformation(document);
    processor.setStateInformation(document.getData(), static_cast<int>(document.getSize()));
    block();
    block();
    EXPECT_EQ(processor.getParameterState().getParameter("decay")->getValue(), 0.9f);
    EXPECT_FLOAT_EQ(plain("mix"), 100.0f);

    // A host that restores its port values with the document (the same values) changes nothing.
    buffers[static_cast<size_t>(port("mix"))] = 100.0f;
    block();
    EXPECT_EQ(processor.getParameterState().getParameter("decay")->getValue(), 0.9f);
    EXPECT_FLOAT_EQ(plain("mix"), 100.0f);
}

TEST_F(Lv2PortsAgreement, TheEditorsWritesReachTheHostAndTheirPlaybackNeverTurnsTheKnobBack)
{
    std::vector<std::pair<uint32_t, float>> written;
    ambient::Lv2EditorPorts editor(ports, [&](uint32_t index, float value) {
        written.emplace_back(index, value);
        pendingWrites.emplace_back(index, value);
    });
    // On opening, every port: the host's values may have fallen behind while no editor was open.
    EXPECT_EQ(written.size(), 15u);
    while (!pendingWrites.empty())
        block();
    written.clear();

    // A drag: three values before the host plays the first back.
    for (const auto value : { 10.0f, 11.0f, 12.0f })
    {
        setPlain("decay", value);
        editor.writeChanges();
    }
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written.back(), std::make_pair(ports.portIndex(port("decay")), 12.0f));
    while (!pendingWrites.empty())
    {
        block();
        EXPECT_FLOAT_EQ(plain("decay"), 12.0f);
    }

    // Values the host set are not written back to it (they would look like the user's edits),
    // on a linear range and on a skewed one, where the parameter rounds what it is given.
    written.clear();
    buffers[static_cast<size_t>(port("mix"))] = 70.0f;
    buffers[static_cast<size_t>(port("highcut"))] = 7321.5f;
    block();
    editor.writeChanges();
    EXPECT_TRUE(written.empty()) << written.size() << " written";
    EXPECT_FLOAT_EQ(plain("mix"), 70.0f);
    EXPECT_NEAR(plain("highcut"), 7321.5f, 0.01f);

    // Automation that later passes through a value the editor once wrote is applied.
    buffers[static_cast<size_t>(port("decay"))] = 11.0f;
    block();
    EXPECT_FLOAT_EQ(plain("decay"), 11.0f);
}

} // namespace
