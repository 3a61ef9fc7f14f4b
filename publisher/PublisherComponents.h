#pragma once
#include "engine.h"

namespace game {

// The publisher's start-up object and its pause tracker.
void registerPublisherComponents(engine::ComponentRegistry& registry);

}  // namespace game
