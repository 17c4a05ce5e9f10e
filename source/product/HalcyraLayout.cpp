/*
 * Builds the panel from the inside out: parameter IDs become rows, rows become titled sections,
 * sections stack into columns, and the columns sit side by side in one root row.
 */
#include "HalcyraLayout.h"

namespace halcyra
{

namespace
{
using namespace tw::layout;

// Makes one knob entry per ID, in the order given; the other control kinds need their entries
// written out, as decaySection does for its strip.
LayoutRow knobRow(RowKind kind, int widthClass, std::initializer_list<const char*> ids)
{
    LayoutRow row;
    row.kind = kind;
    row.widthClass = widthClass;
    for (const auto* id : ids)
        row.entries.push_back({ id, 1, ControlKind::knob, {}, false });
    return row;
}

LayoutNode decaySection()
{
    LayoutRow strip;
    strip.kind = RowKind::controls;
    strip.widthClass = 0;
    // These two and the IDs passed to knobRow cover each row of parameterTable once.
    strip.entries = { { "interval", 2, ControlKind::choiceButtons, {}, false },
                      { "freeze", 1, ControlKind::toggle, {}, false } };

    return makeSection("decay-section", "Decay", { knobRow(RowKind::largeKnobs, 0, { "decay", "blur", "shimmer" }), strip },
                       "tail");
}
} // namespace

LayoutDescription makeLayoutDescription()
{
    LayoutDescription description;
    description.name = "Halcyra";
    description.headerReserveA = true;
    description.headerReserveB = true;

    auto spaceAndTone = makeColumn({
        makeSection("space", "Space", { knobRow(RowKind::mediumKnobs, 1, { "size", "predelay", "diffusion" }) }),
        makeSection("tone", "Tone", { knobRow(RowKind::smallKnobs, 2, { "damping", "lowcut", "highcut" }) }),
    });
    // The section is "output-section" because "output" is already the ID of a knob inside it.
    auto motionAndOutput = makeColumn({
        makeSection("motion", "Motion", { knobRow(RowKind::mediumKnobs, 1, { "flutter", "mod" }) }),
        makeSection("output-section", "Output", { knobRow(RowKind::smallKnobs, 2, { "mix", "output" }) }),
    });

    description.roots.push_back(makeRow({ decaySection(), std::move(spaceAndTone), std::move(motionAndOutput) }));
    return description;
}

} // namespace halcyra
