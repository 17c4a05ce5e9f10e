// Tells an LV2 host about every parameter change the editor sees, as writes to the parameter's
// control port, so that the host's port values (its generic view, automation, a session it saves,
// the values Audacity processes with) follow the sound the user shapes in the editor: knobs,
// presets, Random, undo. Values the host itself set are not written back. Polls at 30 Hz on the
// message thread; made by our copy of JUCE's LV2 client beside its editor.
#pragma once

#include "framework/processor/Lv2ControlPorts.h"

#include <functional>

namespace ambient
{

class Lv2EditorPorts : private juce::Timer
{
public:
    using WritePort = std::function<void(uint32_t portIndex, float value)>;

    Lv2EditorPorts(Lv2ControlPorts& ports, WritePort write);
    ~Lv2EditorPorts() override;

    // Writes every port whose parameter changed since the last write. The first call writes them
    // all: the host's values may have fallen behind while no editor was open.
    void writeChanges();

private:
    void timerCallback() override { writeChanges(); }

    Lv2ControlPorts& ports;
    WritePort write;
    std::vector<float> written;
};

} // namespace ambient
