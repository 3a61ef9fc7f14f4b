#pragma once
#include "engine.h"

namespace game {

// Colour cycling, fading decals and dust.
void registerEffectsComponents(engine::ComponentRegistry& registry);

}  // namespace game
