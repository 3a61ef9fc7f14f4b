#pragma once
#include "scene/Registry.h"

namespace game {

// Cargo and money: the cargo mount's counter and the coin effects.
void registerCargoComponents(engine::ComponentRegistry& registry);

}  // namespace game
