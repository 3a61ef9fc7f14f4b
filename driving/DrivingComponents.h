#pragma once
#include "scene/Registry.h"

namespace game {

// Route following, the throttle and camera switching.
void registerDrivingComponents(engine::ComponentRegistry& registry);

}  // namespace game
