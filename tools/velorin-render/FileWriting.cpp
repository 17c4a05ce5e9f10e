#include "FileWriting.h"

namespace velorin_render
{

bool writeWhole(const juce::File& target, const void* data, size_t size)
{
    juce::TemporaryFile temporary(target);
    {
        juce::FileOutputStream stream(temporary.getFile());
        if (!stream.openedOk() || !stream.write(data, size))
            return false;
        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }
    // What the disk took is all of it: a flush that the system cut short would show here.
    if (temporary.getFile().getSize() != static_cast<juce::int64>(size))
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}

bool writeWhole(const juce::File& target, const juce::MemoryBlock& bytes)
{
    return writeWhole(target, bytes.getData(), bytes.getSize());
}

} // namespace velorin_render
