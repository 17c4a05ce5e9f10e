#include "FuzzSupport.h"

#include "framework/processor/VaryModulator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace juce
{
// JUCE's own dispatch step on Linux (what runDispatchLoopUntil uses, which JUCE only offers with
// modal loops enabled; the plug-in keeps them disabled).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace fuzz
{

void startJuce()
{
    // Never shut down: JUCE's own statics are destroyed at exit in an order its shutdown does not
    // expect, and a fuzzer exits from anywhere.
    static const auto* const juceRunning = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused(juceRunning);
    writeSeedsIfAsked();
}

void pumpMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

void failWithStates(const char* what, const juce::MemoryBlock& expected, const juce::MemoryBlock& actual)
{
    for (const auto* block : { &expected, &actual })
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary(block->getData(), static_cast<int>(block->getSize())))
            std::fprintf(stderr, "%s\n", xml->toString().toRawUTF8());
    fail(what);
}

void requireSaneValues(halcyra::Halcyra& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto normalised = parameter->getValue();
        if (!(normalised >= 0.0f && normalised <= 1.0f))
            fail("a parameter's normalised value is outside 0..1 or no number");

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        const auto effective = processor.parameterPointer(ranged->getParameterID().toRawUTF8())->load();
        const auto& range = ranged->getNormalisableRange();
        if (!(effective >= range.start && effective <= range.end))
            fail("an effective value is outside its parameter's range or no number");
    }

    auto& vary = processor.getVaryModulator();
    for (int i = 0; i < vary.getNumEntries(); ++i)
        if (!(vary.getRange(i) >= 0.0f && vary.getRange(i) <= ambient::VaryModulator::maxRange))
            fail("a Vary range is outside 0..0.5 or no number");
    if (vary.getRateIndex() < 0 || vary.getRateIndex() > 16)
        fail("the Vary rate is outside the table");
}

juce::MemoryBlock save(juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

void requireStableSave(halcyra::Halcyra& processor, halcyra::Halcyra& mirror)
{
    const auto first = save(processor);
    mirror.setStateInformation(first.getData(), static_cast<int>(first.getSize()));
    requireSaneValues(mirror);
    if (const auto second = save(mirror); second != first)
        failWithStates("save, restore, save gives different bytes", first, second);
}

juce::MemoryBlock withClientTrailer(const juce::MemoryBlock& document)
{
    // As the VST3 client writes it: zero marker, the private tree, its size, the identifier.
    juce::MemoryOutputStream out;
    out.write(document.getData(), document.getSize());
    out.writeInt64(0);
    juce::MemoryOutputStream privateData;
    juce::ValueTree tree("JUCEPrivateData");
    tree.setProperty("Bypass", false, nullptr);
    tree.writeToStream(privateData);
    out.write(privateData.getData(), privateData.getDataSize());
    out.writeInt64(static_cast<juce::int64>(privateData.getDataSize()));
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}

} // namespace fuzz
