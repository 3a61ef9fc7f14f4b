/*
 * Plays out a crash between the truck and a hazard. A hazard such as Human first asks hitCanEndRun
 * whether the hit counts, picks the controller with truckOf, then calls crashLands for the record
 * and the impact, and spillCargo when cargoWouldSpill agrees. Each spilled piece gets its own
 * destroyGO sequence, which freezes it later.
 */
#include "Crash.h"

#include "camera/VirtualCamera.h"
#include "core/PathFollower.h"
#include "core/Tags.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

namespace game {

namespace {
constexpr float kSpillFreezeSeconds = 5;
constexpr float kSpillPush = 0.1f;
const glm::vec3 kWorldUp{0, 1, 0};
const glm::vec3 kWorldRight{1, 0, 0};
}  // namespace

bool hitCanEndRun(PlayerController::PlayerState state) {
    using S = PlayerController::PlayerState;
    // Died is in the list, so hits after the first one still get their knock and spill.
    return state == S::Prepare || state == S::Playing || state == S::PreFinish || state == S::Died;
}

PlayerController* truckOf(engine::Collider& other, const engine::Ref<PlayerController>& fallback) {
    if (auto* own = other.gameObject().getComponent<PlayerController>()) return own;
    return fallback.get();
}

bool cargoWouldSpill(const PlayerController& truck) {
    return truck.CargoPoint && truck.CargoPoint->transform().childCount() > 2;
}

void pushBody(engine::GameObject* object, glm::vec3 impulse) {
    if (!object) return;
    if (auto* rb = object->getComponent<engine::Rigidbody>()) rb->addForce(impulse, engine::ForceMode::Impulse);
}

void spillCargo(engine::Component& owner, PlayerController& truck, const SpillStyle& style) {
    // Without a path follower the pieces start from rest.
    const glm::vec3 riding = truck.pathFollower ? truck.transform().forward() * truck.pathFollower->speed : glm::vec3(0);
    for (engine::GameObject* item : owner.scene().findGameObjectsWithTag(tags::CargoOnTruck)) {
        auto* box = item->getComponent<engine::BoxCollider>();
        auto* rb = item->getComponent<engine::Rigidbody>();
        // A piece that already has a body keeps it, so a repeated spill adds no second one.
        if (!rb) rb = &item->addComponent<engine::Rigidbody>();
        rb->setKinematic(false);
        rb->setUseGravity(true);
        rb->setConstraints(style.constraints);
        rb->setMass(style.mass);
        rb->setVelocity(riding);
        rb->addForce(kWorldUp * kSpillPush, engine::ForceMode::Impulse);
        rb->addForce(kWorldRight * kSpillPush, engine::ForceMode::Impulse);
        if (box) box->setTrigger(false);
        owner.startSequence(destroyGO(item));
    }
    if (truck.CargoPoint)
        if (auto* rb = truck.CargoPoint->getComponent<engine::Rigidbody>()) rb->setKinematic(true);
    if (truck.StackBalance)
        if (auto* rb = truck.StackBalance->getComponent<engine::Rigidbody>()) {
            rb->setUseGravity(false);
            rb->setKinematic(true);
        }
}

void CrashImpact::land(glm::vec3 at) {
    if (burst) {
        // Moved first, then stopped and played, so a burst still running from an earlier hit
        // starts over at the new spot.
        burst->transform().setPosition(at);
        burst->stop(true);
        burst->play();
    }
    for (engine::CameraBrain* brain : scene().objectsOfType<engine::CameraBrain>()) brain->shake(shakeAmplitude, shakeSeconds);
}

void crashLands(engine::Component& hazard, PlayerController& truck, CrashCause cause) {
    recordCrash(hazard.scene(), cause);
    // The cause is on record by now; a truck without a CrashImpact only goes without the burst and
    // shake.
    auto* impact = truck.gameObject().getComponentInChildren<CrashImpact>();
    if (!impact) return;
    // The point of the truck's body nearest the hazard: where the two met.
    const engine::Transform& body = truck.transform();
    glm::vec3 local = body.inverseTransformPoint(hazard.transform().position());
    // With a box centred on 0 and 2 x 2 x 6 in size, a hazard at local (0, 0.5, 9) is clamped to
    // (0, 0.5, 3) on the end face. Without a box the hazard's own position is used.
    if (const auto* box = truck.getComponent<engine::BoxCollider>()) {
        const glm::vec3 half = box->size() * 0.5f;
        local = glm::clamp(local, box->center() - half, box->center() + half);
    }
    impact->land(body.transformPoint(local));
}

engine::Sequence destroyGO(engine::Ref<engine::GameObject> item) {
    co_await engine::seconds(kSpillFreezeSeconds);
    // The piece may have gone during the wait, so the reference is tested only now.
    if (!item) co_return;
    if (auto* rb = item->getComponent<engine::Rigidbody>()) rb->setKinematic(true);
}

}  // namespace game
