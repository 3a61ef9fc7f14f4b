#pragma once
#include "scene/Registry.h"

namespace game {

// Route following, the throttle, camera switching, body and wheel motion,
// the keyboard test cars and the character on foot.
void registerDrivingComponents(engine::ComponentRegistry& registry);

}  // namespace game
