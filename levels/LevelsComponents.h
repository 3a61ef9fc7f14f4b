#pragma once
#include "scene/Registry.h"

namespace game {

// Level progression, scene loading, the splash and the start flow.
void registerLevelsComponents(engine::ComponentRegistry& registry);

}  // namespace game
