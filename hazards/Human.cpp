/*
 * Moves a pedestrian while isAction is set, and on contact with the truck ends the run and throws
 * the body. Ragdoll collects the body's parts at start and holds them for the animation, until the
 * hit hands them to physics. The run's state is read and set on the controller found at start,
 * while the impact and the spill go to the one truckOf picks.
 */
#include "Human.h"

#include "anim/Animator.h"
#include "core/PlayerController.h"
#include "core/SoundManager.h"
#include "core/Tags.h"
#include "hazards/Crash.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

namespace game {

namespace {
constexpr float kCrashVolume = 0.5f;
constexpr float kFling = 15;
constexpr float kCargoMass = 100;
const std::string kWalk = "isWalk";
}  // namespace

void Human::start() {
    rb = getComponent<engine::Rigidbody>();
    player = scene().findObjectOfType<PlayerController>();
}

// Along the parent's negative x axis, at most one unit a frame.
void Human::update() {
    if (!isAction) return;
    const glm::vec3 from = transform().localPosition();
    const glm::vec3 to = from - glm::vec3(1, 0, 0);
    // At speed 3 a frame of 0.02 s moves 0.06 units; a frame of 0.5 s would give 1.5 and is cut to
    // 1.
    transform().setLocalPosition(from + (to - from) * std::min(speed * time().deltaTime(), 1.0f));
}

void Human::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag(tags::Truck)) return;
    if (!player || !hitCanEndRun(player->playerstate)) return;
    player->playerstate = PlayerController::PlayerState::Died;
    playSound(&SoundManager::audio4, kCrashVolume);
    isAction = false;
    // Comes before the impulses below, so that the parts are already free of the animation when
    // they are pushed.
    if (auto* ragdoll = gameObject().getComponentInChildren<Ragdoll>()) ragdoll->ToggleRagdoll(true);
    if (rb) rb->setKinematic(false);
    if (PlayerController* truck = truckOf(other, player)) {
        crashLands(*this, *truck, CrashCause::Pedestrian);
        if (cargoWouldSpill(*truck)) spillCargo(*this, *truck, {kCargoMass, engine::RigidbodyConstraints::None});
    }
    // Two equal impulses at right angles add up to about 21.2, halfway between up and right. Each
    // body gets the same impulse, so light parts fly faster than heavy ones.
    const glm::vec3 up = transform().up() * kFling, right = transform().right() * kFling;
    for (engine::Rigidbody* body : gameObject().getComponentsInChildren<engine::Rigidbody>()) {
        body->addForce(up, engine::ForceMode::Impulse);
        body->addForce(right, engine::ForceMode::Impulse);
    }
    for (engine::GameObject* pedestrian : scene().findGameObjectsWithTag(tags::Human))
        if (auto* animator = pedestrian->getComponentInChildren<engine::Animator>()) animator->setBool(kWalk, false);
}

void Ragdoll::start() {
    // Emptied first, so a repeated start does not list a part twice.
    ragdollBodies.clear();
    ragdollColliders.clear();
    for (engine::Rigidbody* body : gameObject().getComponentsInChildren<engine::Rigidbody>(true)) ragdollBodies.emplace_back(body);
    for (engine::Collider* c : gameObject().getComponentsInChildren<engine::Collider>(true)) ragdollColliders.emplace_back(c);
    animator = getComponent<engine::Animator>();
    ToggleRagdoll(false);
}

void Ragdoll::ToggleRagdoll(bool state) {
    // The animator goes off while physics moves the parts, or both would drive the same body.
    if (animator) animator->setEnabled(!state);
    for (const auto& body : ragdollBodies)
        if (body) body->setKinematic(!state);
    for (const auto& c : ragdollColliders)
        if (c) c->setEnabled(state);
}

}  // namespace game
