/*
 * Carries values between the host's port buffers and the processor's parameters without locks. At
 * the start of a block each connected buffer is compared with what was last read from it, and only
 * a new, finite value that is not an echo of the editor's own write reaches the parameter. The
 * editor's side records its writes in atomic slots, which the audio side empties as the host plays
 * them back.
 */
#include "Lv2ControlPorts.h"

#include <cmath>
#include <limits>

namespace ambient
{

namespace
{
// Marks an empty slot: NaN equals nothing, itself included, so no port value can match it.
constexpr float none = std::numeric_limits<float>::quiet_NaN();
}

Lv2ControlPorts::Lv2ControlPorts(juce::AudioProcessor& processor, uint32_t firstIndex)
    : first(firstIndex), count(processor.getParameters().size()), ports(std::make_unique<Port[]>(static_cast<size_t>(count)))
{
    for (int i = 0; i < count; ++i)
    {
        auto& port = ports[static_cast<size_t>(i)];
        port.parameter = processor.getParameters()[i];
        port.mapping = std::make_unique<Lv2PortMapping>(*port.parameter);
        // A host that connects its ports at their defaults changes nothing.
        port.lastRead = port.mapping->defaultValue;
        for (auto& slot : port.editorWritten)
            slot = none;
    }
}

bool Lv2ControlPorts::connect(uint32_t index, void* data) noexcept
{
    if (index < first || index >= first + static_cast<uint32_t>(count))
        return false;
    ports[index - first].buffer = static_cast<const float*>(data);
    return true;
}

void Lv2ControlPorts::applyHostChanges() noexcept
{
    for (int i = 0; i < count; ++i)
    {
        auto& port = ports[static_cast<size_t>(i)];
        if (port.buffer == nullptr)
            continue;
        const auto value = *port.buffer;
        if (!std::isfinite(value) || value == port.lastRead)
            continue;
        // Stored before the checks below, so a value skipped there is not examined again in the
        // next block.
        port.lastRead = value;
        if (playedBackEditorWrite(port, value))
            continue;

        // A parameter that already holds the value (read back through its normalised form) is
        // left alone: setting it again could move it by a rounding step.
        if (port.mapping->portValue(port.parameter->getValue()) == value)
            continue;
        port.parameter->setValueNotifyingHost(port.mapping->normalised(value));
        port.setByHost.store(port.parameter->getValue()); // as the parameter holds it, rounded to its range
    }
}

bool Lv2ControlPorts::playedBackEditorWrite(Port& port, float value) noexcept
{
    for (auto& slot : port.editorWritten)
    {
        // The editor may refill the slot between the load and the exchange; the exchange then
        // fails and the newer write stays.
        auto written = slot.load();
        if (written == value && slot.compare_exchange_strong(written, none))
            return true;
    }
    return false;
}

float Lv2ControlPorts::currentPortValue(int port) const noexcept
{
    const auto& p = ports[static_cast<size_t>(port)];
    return p.mapping->portValue(p.parameter->getValue());
}

bool Lv2ControlPorts::lastSetByHost(int port) const noexcept
{
    const auto& p = ports[static_cast<size_t>(port)];
    // Exact comparison works because setByHost was copied from getValue(); its initial -1 lies
    // outside the normalised range.
    return p.setByHost.load() == p.parameter->getValue();
}

void Lv2ControlPorts::editorWrites(int port, float value) noexcept
{
    auto& p = ports[static_cast<size_t>(port)];
    // The slots form a ring: a seventeenth write replaces the oldest, even if that one was not
    // played back.
    p.editorWritten[p.nextEditorSlot++ % p.editorWritten.size()].store(value);
}

} // namespace ambient
