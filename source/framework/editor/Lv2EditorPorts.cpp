#include "Lv2EditorPorts.h"

#include <limits>

namespace ambient
{

Lv2EditorPorts::Lv2EditorPorts(Lv2ControlPorts& portsToWrite, WritePort writePort)
    : ports(portsToWrite), write(std::move(writePort)),
      written(static_cast<size_t>(ports.size()), std::numeric_limits<float>::quiet_NaN())
{
    JUCE_ASSERT_MESSAGE_THREAD
    writeChanges();
    startTimerHz(30);
}

Lv2EditorPorts::~Lv2EditorPorts()
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopTimer();
}

void Lv2EditorPorts::writeChanges()
{
    JUCE_ASSERT_MESSAGE_THREAD
    for (int i = 0; i < ports.size(); ++i)
    {
        const auto value = ports.currentPortValue(i);
        auto& last = written[static_cast<size_t>(i)];
        if (value == last)
            continue;
        last = value;
        // A value the host set is already the host's: writing it back would look like an edit.
        if (ports.lastSetByHost(i))
            continue;
        ports.editorWrites(i, value);
        write(ports.portIndex(i), value);
    }
}

} // namespace ambient
