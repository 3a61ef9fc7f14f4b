#pragma once
// What every deadly hazard does when the truck touches it: the check that the
// run can still be lost, the crash sound, and the cargo tumbling off.
#include "core/CrashCause.h"
#include "core/PlayerController.h"
#include "engine.h"
#include "particles/ParticleSystem.h"

namespace game {

// A hit ends the run only while it is still open: after the finish line
// (Finish, Final) nothing is knocked and nothing spills.
bool hitCanEndRun(PlayerController::PlayerState state);

// The controller of the truck whose collider touched a hazard: the one on the
// collider's object, else the scene's one that the hazard found at its start.
PlayerController* truckOf(engine::Collider& other, const engine::Ref<PlayerController>& fallback);

// Whether the truck carries enough for a crash to spill it: more than two
// children on its cargo mount.
bool cargoWouldSpill(const PlayerController& truck);

// How one hazard spills the pieces tagged "CargoOnTruck".
struct SpillStyle {
    float mass;
    int constraints;  // RigidbodyConstraints flags
};

// Gives every piece on the truck a body of `style.mass`, a small push up and
// to the right and a solid collider, and freezes each where it fell 5 s
// later (a sequence owned by `owner`). Freezes the mount and the balance body.
// A piece set loose keeps the speed it had riding on the truck, so when the
// truck halts the load tumbles off ahead of it rather than resting in place.
void spillCargo(engine::Component& owner, PlayerController& truck, const SpillStyle& style);

// The 5 s wait after which a spilled piece stays where it fell.
engine::Sequence destroyGO(engine::Ref<engine::GameObject> item);

// The moment of a crash as the player sees it, on the truck: a burst of debris
// where the hazard met the truck and a short shake of the camera.
class CrashImpact : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> burst;
    float shakeAmplitude = 0.6f;  // world units
    float shakeSeconds = 0.45f;

    static void fields(engine::FieldList<CrashImpact>& f) {
        f("burst", &CrashImpact::burst)("shakeAmplitude", &CrashImpact::shakeAmplitude)("shakeSeconds", &CrashImpact::shakeSeconds);
    }

    // Bursts at `at` (world) and shakes the scene's camera.
    void land(glm::vec3 at);
};

// A hazard has ended the run: it records how, for the game-over card, and the
// impact lands where `hazard` meets the truck's body.
void crashLands(engine::Component& hazard, PlayerController& truck, CrashCause cause);

// Applies an impulse to the rigid body on `object`, if it has one.
void pushBody(engine::GameObject* object, glm::vec3 impulse);

}  // namespace game
