/*
 * Looks up the particle system once in start(), then sets its main module's start lifetime and
 * speed each frame from the follower's speed.
 */
#include "FootStepSmoke.h"

#include "core/PathFollower.h"

namespace game {

namespace {
constexpr float kMovingLifetime = 0.6f;
constexpr float kMovingSpeed = 0.25f;
constexpr float kStandingLifetime = 0.4f;
constexpr float kStandingSpeed = 3;
}  // namespace

void FootStepSmoke::fields(engine::FieldList<FootStepSmoke>& f) { f("pathFollower", &FootStepSmoke::pathFollower); }

void FootStepSmoke::start() {
    partSys = getComponent<engine::ParticleSystem>();
    particleDuration = partSys ? &partSys->main() : nullptr;
}

void FootStepSmoke::update() {
    // The module pointer is not owned, so partSys is tested with it before use.
    if (!pathFollower || !partSys || !particleDuration) return;
    // A speed of exactly 1 counts as standing.
    const bool moving = pathFollower->speed > 1;
    particleDuration->startLifetime = moving ? kMovingLifetime : kStandingLifetime;
    particleDuration->startSpeed = moving ? kMovingSpeed : kStandingSpeed;
}

}  // namespace game
