/*
 * Ends the run when the truck touches this vehicle. A hit that may end it marks the player Died
 * and plays the crash sound. If the truck's cargo would spill, the vehicle merely stops; otherwise
 * it stops and is thrown upward. Both ways pass through stopAndSolidify.
 */
#include "Obstacle.h"

#include "core/PlayerController.h"
#include "core/SoundManager.h"
#include "core/Tags.h"
#include "hazards/Crash.h"
#include "hazards/Traffic.h"
#include "hazards/Train.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

namespace game {

namespace {
constexpr float kCrashVolume = 0.7f;
constexpr float kCargoMass = 10;
constexpr float kKnock = 3;
const glm::vec3 kWorldUp{0, 1, 0};
const glm::vec3 kWorldLeft{-1, 0, 0};
}  // namespace

void Obstacle::start() { player = scene().findObjectOfType<PlayerController>(); }

// Clearing isAct makes EnvCar::update return early, so the car slides no further, and with the
// trigger flag off the box acts as a solid. Either component may be absent.
void Obstacle::stopAndSolidify() {
    if (auto* car = getComponent<EnvCar>()) car->isAct = false;
    if (auto* box = getComponent<engine::BoxCollider>()) box->setTrigger(false);
}

void Obstacle::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag(tags::Truck)) return;
    if (!player || !hitCanEndRun(player->playerstate)) return;
    player->playerstate = PlayerController::PlayerState::Died;
    playSound(&SoundManager::audio4, kCrashVolume);
    PlayerController* truck = truckOf(other, player);
    if (truck) crashLands(*this, *truck, getComponent<Train>() ? CrashCause::Train : CrashCause::Car);
    if (truck && cargoWouldSpill(*truck)) {
        spillCargo(*this, *truck, {kCargoMass, engine::RigidbodyConstraints::FreezePositionZ});
        stopAndSolidify();
        return;
    }
    player->playerstate = PlayerController::PlayerState::Died;
    // The truck is kinematic, so this push does nothing: the crash reads through the camera, sound and vehicle.
    pushBody(&other.gameObject(), kWorldLeft * kKnock);
    stopAndSolidify();
    if (auto* rb = getComponent<engine::Rigidbody>()) {
        // Forces and gravity don't move a kinematic body, so this must be switched off before the
        // impulse.
        rb->setKinematic(false);
        rb->setUseGravity(true);
        rb->addForce(kWorldUp * kKnock, engine::ForceMode::Impulse);
    }
}

}  // namespace game
