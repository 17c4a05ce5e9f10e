/*
 * Describes the panel as data: helpers turn parameter IDs into rows, rows become titled sections,
 * and makeLayoutDescription arranges those in columns under a single root row.
 */
#include "HalcyraLayout.h"

namespace halcyra
{

namespace
{
using namespace tw::layout;

// These values are stored as plain integers in the layout rows, so they are a contract with the
// code that reads the description and cannot be renumbered here alone.
enum RowKind
{
    largeKnobs = 0,
    mediumKnobs = 1,
    smallKnobs = 2,
    controls = 3
};

enum ControlKind
{
    knob = 0,
    toggle = 2,
    choiceButtons = 5
};

LayoutRow knobRow(int kind, int widthClass, std::initializer_list<const char*> ids)
{
    LayoutRow row;
    row.kind = kind;
    row.widthClass = widthClass;
    for (const auto* id : ids)
        row.entries.push_back({ id, 1, knob, {}, false });
    return row;
}

LayoutNode decaySection()
{
    LayoutRow strip;
    strip.kind = controls;
    strip.widthClass = 0;
    // Built by hand because knobRow makes every entry a knob, while this strip mixes choice
    // buttons with a toggle.
    strip.entries = { { "interval", 2, choiceButtons, {}, false }, { "freeze", 1, toggle, {}, false } };

    // "tail" is the name under which the editor adds its CloudSwell view; change both together.
    return makeSection("decay-section", "Decay", { knobRow(largeKnobs, 0, { "decay", "blur", "shimmer" }), strip },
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
        makeSection("space", "Space", { knobRow(mediumKnobs, 1, { "size", "predelay", "diffusion" }) }),
        makeSection("tone", "Tone", { knobRow(smallKnobs, 2, { "damping", "lowcut", "highcut" }) }),
    });
    auto motionAndOutput = makeColumn({
        makeSection("motion", "Motion", { knobRow(mediumKnobs, 1, { "flutter", "mod" }) }),
        makeSection("output-section", "Output", { knobRow(smallKnobs, 2, { "mix", "output" }) }),
    });

    description.roots.push_back(makeRow({ decaySection(), std::move(spaceAndTone), std::move(motionAndOutput) }));
    return description;
}

} // namespace halcyra
