// The parameters as LV2 control ports, one per parameter in the processor's order, numbered after
// the wrapper's own ports. The host owns the port values; the plug-in owns its parameters, which
// its editor, its presets and a restored state change too. They agree this way:
// - A port value the host changes (automation, a generic slider, a preset's port values) is
//   applied at the start of the next block; a port the host leaves alone is not applied again, so
//   what the editor or a restored document set stays.
// - The editor reports every change of a parameter to the host as a port write (Lv2EditorPorts),
//   so the host's values follow it; when the host plays those values back they are recognised and
//   not applied a second time (the parameter may have moved on meanwhile).
// - Restoring a session or a preset sets the parameters from its document. The ports a host
//   restores with it carry the same values; ports it does not restore (a session saved before the
//   parameters were ports, a preset a host loads through the state interface only) stay where they
//   were, and the document's sound stays.
// Used by our copy of JUCE's LV2 client; the thread of each member is stated with it.
#pragma once

#include "Lv2PortMapping.h"

#include <array>
#include <atomic>
#include <memory>

namespace ambient
{

class Lv2ControlPorts
{
public:
    // Any thread the host instantiates on.
    Lv2ControlPorts(juce::AudioProcessor& processor, uint32_t firstIndex);

    // The host's connect call (audio class): false for a port that is not one of these.
    bool connect(uint32_t index, void* data) noexcept;

    // Audio thread, at the start of each block.
    void applyHostChanges() noexcept;

    // Message thread, for the editor.
    int size() const noexcept { return count; }
    uint32_t portIndex(int port) const noexcept { return first + static_cast<uint32_t>(port); }
    float currentPortValue(int port) const noexcept;
    bool lastSetByHost(int port) const noexcept; // the parameter holds the value the host last set
    void editorWrites(int port, float value) noexcept;

private:
    struct Port
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        std::unique_ptr<Lv2PortMapping> mapping;
        const float* buffer = nullptr;
        float lastRead = 0.0f;                         // audio thread
        std::atomic<float> setByHost { -1.0f };        // normalised; the audio thread's last apply
        std::array<std::atomic<float>, 16> editorWritten; // the editor's recent writes, not yet played back
        uint32_t nextEditorSlot = 0;                   // message thread
    };

    bool playedBackEditorWrite(Port& port, float value) noexcept;

    uint32_t first;
    int count;
    std::unique_ptr<Port[]> ports;
};

} // namespace ambient
