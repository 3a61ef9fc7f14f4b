#pragma once
#include "scene/Registry.h"

namespace game {

// The game flow and its screens: the screen director, the pause menu and the
// settings panel, the save notice, the radar's flash, the sound buttons' state
// and the finish line's celebration.
void registerFlowComponents(engine::ComponentRegistry& registry);

}  // namespace game
