/*
 * Returns the built-in presets as a fixed table of parameter IDs and values, which the processor's
 * constructor hands to its base.
 */
#include "HalcyraPresets.h"

namespace halcyra
{

// The IDs are plain strings, so the compiler does not catch a misspelt one. Percentages are
// written as the knobs show them: a blur of 70 reaches the engine as 0.7. "interval" is a choice
// index, not semitones: the 1 in "Fifth Horizon" selects "+7", while "Ascending Mist" leaves it
// out and gets "+12".
std::vector<ambient::FactoryPreset> createFactoryPresets()
{
    // Values in each parameter's own unit; "mix" always last. Unlisted parameters take their defaults.
    return {
        { "Morning Haze", { { "decay", 6 }, { "flutter", 10 }, { "blur", 70 }, { "damping", 30 }, { "mix", 35 } } },
        { "Velorin Wash",
          { { "decay", 18 }, { "flutter", 15 }, { "blur", 92 }, { "damping", 40 }, { "size", 160 }, { "diffusion", 90 },
            { "mix", 50 } } },
        { "Broken Echoes",
          { { "decay", 5 }, { "flutter", 25 }, { "blur", 4 }, { "damping", 25 }, { "size", 180 }, { "diffusion", 30 },
            { "mix", 35 } } },
        { "Warped Tape Sky",
          { { "decay", 12 }, { "flutter", 75 }, { "blur", 55 }, { "damping", 55 }, { "mod", 20 }, { "mix", 45 } } },
        { "Ascending Mist",
          { { "decay", 20 }, { "flutter", 12 }, { "blur", 85 }, { "damping", 20 }, { "shimmer", 45 }, { "highcut", 9000 },
            { "mix", 45 } } },
        { "Fifth Horizon",
          { { "decay", 16 }, { "blur", 75 }, { "shimmer", 40 }, { "interval", 1 }, { "mix", 45 } } },
        { "Deep Overcast",
          { { "decay", 30 }, { "flutter", 18 }, { "blur", 95 }, { "damping", 85 }, { "size", 250 }, { "lowcut", 40 },
            { "mix", 55 } } },
        { "Endless Field",
          { { "decay", 60 }, { "flutter", 22 }, { "blur", 100 }, { "damping", 45 }, { "size", 260 }, { "predelay", 60 },
            { "mix", 60 } } },
    };
}

} // namespace halcyra
