#pragma once
#include "scene/Registry.h"

namespace game {

// The road's hazards and the finish line.
void registerHazardsComponents(engine::ComponentRegistry& registry);

}  // namespace game
