// The layout solver: turns a product's panel description into a solved layout. It never
// fails; a description with dubious proportions only adds warning texts to the result.
#pragma once

#include "LayoutDescription.h"
#include "LayoutResult.h"

namespace tw::layout
{

Result solveLayout(LayoutDescription description);

} // namespace tw::layout
