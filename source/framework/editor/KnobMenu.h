// The menu a right-click (or the context-menu key, or Shift+F10) opens on a knob: the Vary range
// in a few steps and "Adjust..." (the next plain drag sets the range: the one way to set it where
// the window manager takes Alt+drag for itself), reset to the default, type a value, and the
// host's own items for the parameter (automation, MIDI learn) where the host offers them; on the
// Mix knob also "Lock mix".
// Message thread.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace ambient
{

class Knob;

class KnobMenu
{
public:
    // Item IDs; the host's items follow from hostItemBase.
    enum Item
    {
        varyOff = 1,
        varyFirstStep, // one per entry of varySteps
        adjustRange = 20,
        resetValue,
        typeValue,
        lockMix, // the Mix knob's: the processor's mix lock
        hostItemBase = 1000
    };
    static constexpr float varySteps[] = { 0.05f, 0.10f, 0.25f, 0.50f };

    // The menu for `knob` as it stands now, with the host's items when its editor has a host context.
    static juce::PopupMenu build(Knob& knob);
    // Opens it where the knob was right-clicked (a screen position), or beside the knob when
    // opened from the keyboard (no position).
    static void show(Knob& knob, std::optional<juce::Point<int>> clickedAt);
    // What a chosen item does (0: dismissed).
    static void handle(Knob& knob, int item);
};

} // namespace ambient
