/*
 * Adds the driving components to the registry, each under a string equal to its class name.
 * PlayerController and PathFollower, which CarController looks up when it starts, are not among
 * them, so this call alone does not make the throttle work; DynamicStick's partner PlayerRotation
 * is added here too.
 */
#include "DrivingComponents.h"

#include "CameraSwitcher.h"
#include "CarController.h"
#include "CarDrive.h"
#include "DynamicStick.h"
#include "EasySuspension.h"
#include "JoyStick.h"
#include "PlayerRotation.h"
#include "RearWheelDrive.h"
#include "RouteProgress.h"
#include "StackCamera.h"
#include "VehicleRotation.h"
#include "WheelMovement.h"

namespace game {

void registerDrivingComponents(engine::ComponentRegistry& registry) {
    registry.add<CarController>("CarController");
    registry.add<CameraSwitcher>("CameraSwitcher");
    registry.add<StackCamera>("StackCamera");
    registry.add<VehicleRotation>("VehicleRotation");
    registry.add<EasySuspension>("EasySuspension");
    registry.add<WheelMovement>("WheelMovement");
    registry.add<RearWheelDrive>("RearWheelDrive");
    registry.add<CarDrive>("CarDrive");
    registry.add<PlayerRotation>("PlayerRotation");
    registry.add<DynamicStick>("DynamicStick");
    registry.add<JoyStick>("JoyStick");
    registry.add<RouteProgress>("RouteProgress");
}

}  // namespace game
