// A user preset file, as anyone could hand it to a user: read through the preset library's own
// loading, as one undoable edit. Nothing may crash, no value may leave its range, undo must give
// back the sound before the load, the loaded sound must save and restore to the same bytes, and a
// refused file must change nothing.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static halcyra::Halcyra processor, mirror;
    static const auto folder = juce::File::createTempFile("velorin-fuzz-presets");
    if (size > 1 << 20)
        return -1;

    folder.createDirectory();
    const auto file = folder.getChildFile("Fuzzed.twpreset");
    if (!file.replaceWithData(data, size))
        fuzz::fail("the preset file could not be written");

    processor.setCurrentProgram(0);
    fuzz::pumpMessages();
    const auto before = fuzz::save(processor);
    const auto soundBefore = processor.makeSnapshot();
    if (processor.loadUserPreset(file))
    {
        fuzz::requireSaneValues(processor);
        fuzz::requireStableSave(processor, mirror);
        // The history keeps one entry per sound it can tell apart (values within 1e-5 of each
        // other are the same sound), so undo gives back the sound before the load to that bound.
        processor.undo();
        if (!ambient::BaseProcessor::isSameSound(soundBefore, processor.makeSnapshot()))
            fuzz::failWithStates("undo after a preset load does not give back the sound before it", before,
                                 fuzz::save(processor));
    }
    else if (const auto after = fuzz::save(processor); after != before)
    {
        fuzz::failWithStates("a refused preset changed the sound", before, after);
    }
    fuzz::pumpMessages();
    return 0;
}
