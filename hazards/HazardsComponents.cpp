/*
 * Registers the concrete hazard components, the finish line and the crash impact, each under a
 * text name equal to its class name.
 */
#include "HazardsComponents.h"

#include "Crash.h"
#include "CrossWalk.h"
#include "CrossingGate.h"
#include "FinishCol.h"
#include "HazardWarning.h"
#include "Human.h"
#include "Obstacle.h"
#include "Traffic.h"
#include "Train.h"

namespace game {

// A new component class needs its own line here. kindOf in hazards/LevelRules.cpp spells some of
// these names again, so a renamed class must change in both places.
void registerHazardsComponents(engine::ComponentRegistry& registry) {
    registry.add<FinishCol>("FinishCol");
    registry.add<CrashImpact>("CrashImpact");
    // CrossWalkBase is abstract and cannot be created, so only its two subclasses are added.
    registry.add<CrossWalk>("CrossWalk");
    registry.add<CrossWalk2>("CrossWalk2");
    registry.add<CrossWalkCol>("CrossWalkCol");
    registry.add<CrossWalkEnd>("CrossWalkEnd");
    registry.add<CrossWalkExit>("CrossWalkExit");
    registry.add<Human>("Human");
    registry.add<Ragdoll>("Ragdoll");
    registry.add<Obstacle>("Obstacle");
    registry.add<Train>("Train");
    registry.add<TrainAlert>("TrainAlert");
    registry.add<TrainPoint>("TrainPoint");
    registry.add<EnvCar>("EnvCar");
    registry.add<EnvCarCollider>("EnvCarCollider");
    registry.add<EnvExcavator>("EnvExcavator");
    registry.add<CarInstantiate>("CarInstantiate");
    registry.add<CarInstantiate3Way>("CarInstantiate3Way");
    registry.add<CarInstExit>("CarInstExit");
    registry.add<CarHorn>("CarHorn");
    registry.add<HazardWarning>("HazardWarning");
    registry.add<CrossingGate>("CrossingGate");
}

}  // namespace game
