#pragma once
#include "scene/Registry.h"

namespace game {

// Cargo and money: loading and unloading areas, the store exit, the cargo mount and shelf counters, the star and coin effects, money particles.
void registerCargoComponents(engine::ComponentRegistry& registry);

}  // namespace game
