#include "HazardsComponents.h"

#include "FinishCol.h"

namespace game {

void registerHazardsComponents(engine::ComponentRegistry& registry) { registry.add<FinishCol>("FinishCol"); }

}  // namespace game
