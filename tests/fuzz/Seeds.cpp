// The seed corpus: real states and presets the plug-in writes, and the crafted documents that
// once crashed or could crash a host. Committed in tests/fuzz/corpus; regenerate with
// VELORIN_WRITE_SEEDS=<folder> ./velorin_fuzz_state (any target writes all of them).
#include "FuzzSupport.h"

#include <cstdlib>
#include <cstring>

namespace fuzz
{

namespace
{

// Numbered by position when written: the first becomes crafted-1, the sixth crafted-6. Append new
// entries, since inserting one renames the seeds after it.
const char* const craftedDocuments[] = {
    R"(<!DOCTYPE PARAMS [<!ENTITY a "&xa;"><!ENTITY xa "&a;">]><PARAMS presetName="&a;"><PARAM id="decay" value="20"/></PARAMS>)",
    R"(<!DOCTYPE PARAMS [<!ENTITY a "&a;&a;">]><PARAMS><PARAM id="decay" value="20"/>&a;</PARAMS>)",
    R"(<PARAMS presetName="&nbsp;"><PARAM id="decay" value="20"/></PARAMS>)",
    R"(<PARAMS><!-- <!DOCTYPE PARAMS [<!ENTITY a "&a;">]> &a; --><PARAM id="decay" value="20"/><![CDATA[&a;]]></PARAMS>)",
    R"(<PARAMS presetName="Rock &amp; Roll &#x263A;"><PARAM id="decay" value="20"/></PARAMS>)",
    R"(<params preset="7" randomAmount="nan"><PARAM id="decay" value="1e999"/><PARAM id="decay" value="-3"/><VARY decay="0.8" tw_rate="40"/></params>)",
};

// The root adds a level of its own, so deeplyNested(250) is 251 deep by the count of depthOf in
// the screening target. Zero levels give an empty PARAMS element.
juce::String deeplyNested(int levels)
{
    juce::String text("<PARAMS>");
    for (int i = 0; i < levels; ++i)
        text << "<a>";
    for (int i = 0; i < levels; ++i)
        text << "</a>";
    return text + "</PARAMS>";
}

juce::MemoryBlock framed(const juce::String& document)
{
    // The host-state framing of a document given as text, even one JUCE's writer would not produce.
    juce::MemoryOutputStream out;
    // writeInt is little-endian, so these four bytes read "VC2!", the same head StateStream builds
    // in the host tests.
    out.writeInt(0x21324356);
    // The length counts the closing zero byte too: "<PARAMS></PARAMS>" is 17 bytes and is recorded
    // as 18.
    out.writeInt(static_cast<int>(document.getNumBytesAsUTF8() + 1));
    out << document;
    out.writeByte(0);
    return out.getMemoryBlock();
}

juce::MemoryBlock withLyingTrailer(const juce::MemoryBlock& document)
{
    // A trailer whose size field claims far more than the block holds.
    auto block = withClientTrailer(document);
    auto* bytes = static_cast<char*>(block.getData());
    const juce::int64 claimed = juce::int64(1) << 40;
    // The block ends with the 8-byte size and then the 15 characters of "JUCEPrivateData", so the
    // size field starts 23 bytes before the end. Only that field is overwritten, with 2^40; memcpy
    // is used because the offset need not be aligned.
    std::memcpy(bytes + block.getSize() - 15 - 8, &claimed, 8);
    return block;
}

void write(const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    folder.createDirectory();
    folder.getChildFile(name).replaceWithData(data, size);
}

void write(const juce::File& folder, const juce::String& name, const juce::String& text)
{
    // The byte count leaves out the terminating zero, so the file holds just the text.
    write(folder, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void write(const juce::File& folder, const juce::String& name, const juce::MemoryBlock& block)
{
    write(folder, name, block.getData(), block.getSize());
}

} // namespace

// Runs from startJuce once JUCE is up, which the processors and pumpMessages below rely on.
void writeSeedsIfAsked()
{
    const auto* target = std::getenv("VELORIN_WRITE_SEEDS");
    // Without the variable the target goes on to fuzz as usual.
    if (target == nullptr)
        return;

    const juce::File root(target);
    const auto state = root.getChildFile("state");
    const auto preset = root.getChildFile("preset");
    const auto snapshot = root.getChildFile("snapshot");
    const auto screening = root.getChildFile("screening");

    halcyra::Halcyra fresh, varied, compared;
    varied.setCurrentProgram(7);
    auto& vary = varied.getVaryModulator();
    vary.setRange(vary.indexOf("size"), 0.25f);
    vary.setRateIndex(4);
    // Both A/B slots set apart, B live, the mix locked: the state's nested document.
    compared.setCurrentProgram(3);
    compared.selectSlot(halcyra::Halcyra::slotB);
    compared.setCurrentProgram(5);
    // Locked after both slots have their programs, so the lock cannot hold back the mix of either.
    compared.setMixLocked(true);
    pumpMessages();

    int n = 0;
    for (auto* processor : { &fresh, &varied, &compared })
    {
        const auto document = save(*processor);
        const auto snapshotText = processor->makeSnapshot().createXml()->toString();
        const auto name = "real-" + juce::String(++n);
        write(state, name, withClientTrailer(document));
        // The same document without a trailer, so the corpus covers both outcomes of the trailer
        // split.
        write(state, name + "-bare", document);
        write(preset, name + ".twpreset", snapshotText);
        write(snapshot, name, snapshotText);
        write(screening, name, snapshotText);
    }
    write(state, "lying-trailer", withLyingTrailer(save(fresh)));

    // Restarts the count so that the crafted names follow the array and not the three real seeds.
    n = 0;
    for (const auto* crafted : craftedDocuments)
    {
        const auto name = "crafted-" + juce::String(++n);
        // Only the state target takes binary framing; the other three read the document as plain
        // text.
        write(state, name, withClientTrailer(framed(crafted)));
        write(preset, name + ".twpreset", juce::String(crafted));
        write(snapshot, name, juce::String(crafted));
        write(screening, name, juce::String(crafted));
    }
    write(screening, "deep-300", deeplyNested(300));
    write(screening, "deep-250", deeplyNested(250));
    write(state, "deep-300", withClientTrailer(framed(deeplyNested(300))));

    // Leaves before any fuzzing starts. std::exit does not destroy locals, so the three processors
    // are never torn down.
    std::exit(0);
}

} // namespace fuzz
