#pragma once
#include "scene/Registry.h"

namespace game {

// The truck's controller and its route followers, score, money and sound, and
// the values the truck reads on radars and sell walls.
void registerCoreComponents(engine::ComponentRegistry& registry);

}  // namespace game
