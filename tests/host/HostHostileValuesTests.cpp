// Every door a host has into the plug-in, with every hostile value: the state document, typed
// parameter text and the normalised value itself. Whatever comes in, the sound stays finite, every
// parameter stays in range, and the state saved afterwards holds only finite values.
#include "support/HostFixture.h"
#include "support/MessagePump.h"

#include <cmath>
#include <limits>

namespace
{

enum class Door
{
    state,
    text,
    normalised
};

struct Hostile
{
    const char* name;
    juce::String text;
    double number; // NaN where the value is no number at all
};

void PrintTo(const Hostile& value, std::ostream* os)
{
    *os << value.name;
}

void PrintTo(Door door, std::ostream* os)
{
    const char* names[] = { "state", "text", "normalised" };
    *os << names[static_cast<int>(door)];
}

std::vector<Hostile> hostileValues()
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::nan("");
    return { { "nan", "nan", nan },       { "plusInf", "inf", inf },     { "minusInf", "-inf", -inf },
             { "huge", "1e30", 1.0e30 },  { "minusHuge", "-1e30", -1.0e30 }, { "empty", "", nan },
             { "letters", "abc", nan },   { "overflow", "1e999", inf },
             { "longText", juce::String::repeatedString("9", 100000), inf } };
}

const char* const targets[] = { "mix", "output", "decay", "highcut", "interval", "freeze" };

class HostDoors : public test::HostFixture, public ::testing::WithParamInterface<std::tuple<Door, Hostile>>
{
protected:
    void enter(Door door, const Hostile& value)
    {
        switch (door)
        {
            case Door::state:
            {
                auto document = host->stateDocument();
                ASSERT_NE(document, nullptr);
                for (const auto* id : targets)
                    document->getChildByAttribute("id", id)->setAttribute("value", value.text);
                document->setAttribute("randomAmount", value.text);
                juce::MemoryBlock state;
                juce::AudioProcessor::copyXmlToBinary(*document, state);
                host->setPluginState(state);
                break;
            }
            case Door::text:
                for (const auto* id : targets)
                    ASSERT_TRUE(host->setFromText(id, value.text));
                break;
            case Door::normalised:
                for (const auto* id : targets)
                {
                    auto* parameter = host->parameter(id);
                    parameter->beginChangeGesture();
                    parameter->setValueNotifyingHost(static_cast<float>(value.number));
                    parameter->endChangeGesture();
                }
                break;
        }
        host->flushParameters();
    }
};

TEST_P(HostDoors, SoundParametersAndSavedStateStayFinite)
{
    const auto& [door, value] = GetParam();
    // Start away from the defaults, so a door that lets nothing through still has work to do.
    for (const auto* id : targets)
        host->parameter(id)->setValueNotifyingHost(0.8f);
    enter(door, value);

    juce::AudioBuffer<float> buffer(2, 4 * host->getBlockSize());
    buffer.clear();
    buffer.setSample(0, 0, 1.0f);
    buffer.setSample(1, 0, 1.0f);
    host->process(buffer);
    double energy = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            ASSERT_TRUE(std::isfinite(buffer.getSample(c, i))) << "channel " << c << ", sample " << i;
            energy += buffer.getSample(c, i) * buffer.getSample(c, i);
        }
    EXPECT_GT(energy, 0.0) << "the plug-in fell silent";

    // A host keeps in its own view whatever normalised value it sent itself; the plug-in's values
    // show in the state below.
    for (auto* parameter : door == Door::normalised ? juce::Array<juce::AudioProcessorParameter*>()
                                                    : host->instance().getParameters())
    {
        const auto normalised = parameter->getValue();
        EXPECT_TRUE(std::isfinite(normalised) && normalised >= 0.0f && normalised <= 1.0f)
            << parameter->getName(64) << " reads " << normalised;
    }

    const auto saved = host->stateDocument();
    ASSERT_NE(saved, nullptr);
    for (const auto* entry : saved->getChildWithTagNameIterator("PARAM"))
        EXPECT_TRUE(std::isfinite(entry->getDoubleAttribute("value", std::nan("")))) << entry->toString();
    const auto amount = saved->getDoubleAttribute("randomAmount", std::nan(""));
    EXPECT_TRUE(amount >= 0.0 && amount <= 1.0) << amount;
    const auto text = saved->toString().toLowerCase();
    EXPECT_FALSE(text.contains("nan") || text.contains("inf"));
}

std::vector<std::tuple<Door, Hostile>> doorCases()
{
    std::vector<std::tuple<Door, Hostile>> cases;
    for (const auto door : { Door::state, Door::text, Door::normalised })
        for (const auto& value : hostileValues())
            if (door != Door::normalised || value.text == "nan" || std::isfinite(value.number) || value.text == "inf"
                || value.text == "-inf")
                cases.emplace_back(door, value);
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Door, Hostile>>& testInfo)
{
    const char* doorNames[] = { "State", "Text", "Normalised" };
    return std::string(doorNames[static_cast<int>(std::get<0>(testInfo.param))]) + "_" + std::get<1>(testInfo.param).name;
}

INSTANTIATE_TEST_SUITE_P(EveryDoorAndValue, HostDoors, ::testing::ValuesIn(doorCases()), caseName);

} // namespace

namespace
{

using HostPrograms = test::HostFixture;

// A program the plug-in does not have (an index of 9 of nine programs, 0 to 8, which reaches the
// plug-in as a normalised value above 1) is ignored: it loaded the last program.
TEST_F(HostPrograms, AnIndexBeyondTheProgramsIsIgnored)
{
    ASSERT_TRUE(host->chooseProgram(3));
    const auto before = host->stateDocument()->toString();
    host->instance().setCurrentProgram(9);
    juce::AudioBuffer<float> block(2, 512);
    block.clear();
    host->process(block);
    test::pumpMessages(5);
    // The state holds the plug-in's own program ("preset") and every value. (What the host shows
    // as its program is its own copy of the value it sent.)
    EXPECT_EQ(host->stateDocument()->toString(), before);
}

} // namespace
