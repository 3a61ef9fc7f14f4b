#include "DrivingComponents.h"

#include "CameraSwitcher.h"
#include "CarController.h"
#include "PathFollower.h"
#include "RouteProgress.h"

namespace game {

void registerDrivingComponents(engine::ComponentRegistry& registry) {
    registry.add<PathFollower>("PathFollower");
    registry.add<PathFollower2>("PathFollower2");
    registry.add<FollowBox>("FollowBox");
    registry.add<CarController>("CarController");
    registry.add<CameraSwitcher>("CameraSwitcher");
    registry.add<RouteProgress>("RouteProgress");
}

}  // namespace game
