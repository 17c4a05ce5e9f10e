// The panel of the reverb editor as a layout description: five titled sections in three
// columns (Decay with the tail view; Space over Tone; Motion over Output).
#pragma once

#include "kit/layout/LayoutDescription.h"

namespace halcyra
{

tw::layout::LayoutDescription makeLayoutDescription();

} // namespace halcyra
