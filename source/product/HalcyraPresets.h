// The product's factory sounds, after "Init", in program order.
#pragma once

#include "framework/processor/FactoryPreset.h"

namespace halcyra
{

std::vector<ambient::FactoryPreset> createFactoryPresets();

} // namespace halcyra
