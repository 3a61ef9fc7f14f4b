/*
 * Turns the first touch into a drive level, a gauge value and a steering angle while the run is in
 * Playing. A frame first clamps and passes on what the last one left, then steps it up or down, so
 * a step reaches the route speed one frame later. Fill and the brake sound's lock live in the
 * store, while the drive level, the step counter and the lamp colour are kept here. The physics
 * step then hands the angle to the front wheels.
 */
#include "CarController.h"

#include <algorithm>
#include <cmath>

#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "core/ProgressKeys.h"
#include "core/RunLinks.h"
#include "core/SoundManager.h"
#include "core/Tags.h"
#include "driving/WheelMovement.h"
#include "presentation.h"

namespace game {

namespace {
const engine::Color kLampRed{1, 0, 0, 1};
const engine::Color kLampBlack{0, 0, 0, 1};
}  // namespace

void CarController::fields(engine::FieldList<CarController>& f) {
    using C = CarController;
    f("currentSteerAngle", &C::currentSteerAngle)("elapsed", &C::elapsed)("player", &C::player)(
        "pathFollower", &C::pathFollower)("breakForce", &C::breakForce)("frontLeftWheelCollider", &C::frontLeftWheelCollider)(
        "frontRightWheelCollider", &C::frontRightWheelCollider)("rearLeftWheelCollider", &C::rearLeftWheelCollider)(
        "rearRightWheelCollider", &C::rearRightWheelCollider)("frontLeftWheelTransform", &C::frontLeftWheelTransform)(
        "frontRightWheeTransform", &C::frontRightWheeTransform)("rearLeftWheelTransform", &C::rearLeftWheelTransform)(
        "rearRightWheelTransform", &C::rearRightWheelTransform);
}

void CarController::start() {
    player = scene().findObjectOfType<PlayerController>();
    pathFollower = getComponent<PathFollower>();
    store().setFloat(keys::Fill, 0);
}

void CarController::update() {
    if (!player || player->playerstate != PlayerController::PlayerState::Playing) return;
    // The clamps act on what the previous frame's step left.
    if (store().getFloat(keys::Fill) < 0) store().setFloat(keys::Fill, 0);
    if (store().getFloat(keys::Fill) > 1) store().setFloat(keys::Fill, 1);
    // A step can overshoot by 150 at the top or 350 at the bottom; cutting it before the division
    // keeps the route speed within 0 to 25. From 0, 34 steps make 5100, which becomes 5000.
    if (breakForce > kDriveMax) breakForce = kDriveMax;
    else if (breakForce < 0) breakForce = 0;
    if (!pathFollower) return;
    pathFollower->speed = breakForce / kSpeedDivisor;
    // The gauge is the flow's; without its screen director nothing more happens.
    if (!RunLinks::showLevelFill(store().getFloat(keys::Fill))) return;

    if (input().touchCount() == 0) {
        if (stepDue()) {
            // Gauge and drive share their steps but not their proportions: 15 steps empty a full
            // drive of 5000, while Fill loses only 0.12.
            store().setFloat(keys::Fill, store().getFloat(keys::Fill) - kFillStep);
            breakForce -= kDriveDown;
            setBrakeLamps(kLampRed);
        }
        return;
    }
    const engine::Touch& touch = input().getTouch(0);
    currentSteerAngle = std::clamp(touch.deltaPosition.x, -kSteerClamp, kSteerClamp);
    if (touch.phase == engine::TouchPhase::Stationary) updateWheels();
    if (stepDue()) {
        store().setFloat(keys::Fill, store().getFloat(keys::Fill) + kFillStep);
        breakForce += kDriveUp;
        setBrakeLamps(kLampBlack);
    }
    // The lifting finger still counts as a touch in this frame, so a step taken above went up; the
    // fall begins once no touch is left.
    if (touch.phase == engine::TouchPhase::Ended) {
        currentSteerAngle = 0;
        if (store().getInt(keys::breakeSound) == 0) {
            // Without a sound manager the lock stays open and no timer is started.
            if (!playSound(&SoundManager::audio3, kBrakeVolume)) return;
            store().setInt(keys::breakeSound, 1);
        }
        // Started even when the lock was already taken, so a 1 found in the store is also cleared
        // a second after the finger lifts.
        startSequence(breakeSoundagain());
    }
    if (touch.deltaPosition.x == 0) currentSteerAngle = 0;
}

// Both branches share one counter; a step replaces it by its remainder modulo
// one second, so steps run on every frame from 0.2 s until the counter wraps.
bool CarController::stepDue() {
    elapsed += time().deltaTime();
    if (elapsed < kStepSeconds) return false;
    // With frames of 0.02 s, a counter of 0.99 grows to 1.01, steps and becomes 0.01; the next
    // nine frames, up to 0.19, then take no step.
    elapsed = std::fmod(elapsed, kStepWrap);
    return true;
}

void CarController::setBrakeLamps(engine::Color color) {
    // A step that keeps the colour has nothing to do; a change looks the lamps
    // up anew, as they may come and go with the truck's parts.
    if (lampColor_ == color) return;
    // Empty before the first step, so that step paints the lamps whatever colour they had.
    lampColor_ = color;
    for (engine::GameObject* lamp : scene().objectsWithTag(tags::breakeLamp))
        if (auto* renderer = lamp->getComponent<engine::MeshRenderer>()) renderer->setColor(color);
}

void CarController::updateWheels() {
    const std::pair<engine::Ref<engine::WheelCollider>, engine::Ref<engine::Transform>> wheels[] = {
        {frontLeftWheelCollider, frontLeftWheelTransform},
        {frontRightWheelCollider, frontRightWheeTransform},
        {rearRightWheelCollider, rearRightWheelTransform},
        {rearLeftWheelCollider, rearLeftWheelTransform},
    };
    for (const auto& [collider, mesh] : wheels) {
        // An incomplete pair ends the whole pass, so the wheels listed after it are not updated
        // either.
        if (!collider || !mesh) return;
        followWheel(collider.get(), mesh.get());
    }
}

void CarController::fixedUpdate() {
    if (!frontLeftWheelCollider || !frontRightWheelCollider) return;
    frontLeftWheelCollider->steerAngle = currentSteerAngle;
    frontRightWheelCollider->steerAngle = currentSteerAngle;
}

engine::Sequence CarController::breakeSoundagain() {
    co_await engine::seconds(kBrakeSoundLock);
    store().setInt(keys::breakeSound, 0);
}

}  // namespace game
