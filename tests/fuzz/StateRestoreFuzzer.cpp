// The host state restore, from the whole block a VST3 host hands the plug-in: the client's trailer
// split off and its bypass flag read as our copy of the client does, the rest given to the
// processor. Nothing may crash, no value may leave its range, what the processor then saves must
// restore and save again to the same bytes, and switching to the other A/B slot it brought keeps
// every value in range too.
#include "FuzzSupport.h"

#include "framework/processor/Vst3StateTrailer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static halcyra::Halcyra processor, mirror;
    if (size > 1 << 20)
        return -1;

    const auto parts = ambient::splitVst3State(data, static_cast<int>(size));
    if (parts.documentSize > static_cast<int>(size)
        || (parts.privateData != nullptr
            && (parts.privateData < reinterpret_cast<const char*>(data)
                || parts.privateData + parts.privateSize > reinterpret_cast<const char*>(data) + size)))
        fuzz::fail("the trailer split points outside the block");

    if (parts.privateData != nullptr)
        ambient::readVst3PrivateBypass(parts.privateData, parts.privateSize);
    if (parts.documentSize > 0)
        processor.setStateInformation(data, parts.documentSize);

    fuzz::pumpMessages();
    fuzz::requireSaneValues(processor);
    fuzz::requireStableSave(processor, mirror);
    // The other A/B slot a state brings is applied only when the user switches to it.
    processor.selectSlot(1 - processor.getActiveSlot());
    fuzz::requireSaneValues(processor);
    fuzz::pumpMessages();
    return 0;
}
