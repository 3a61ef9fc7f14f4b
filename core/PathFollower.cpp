/*
 * Moves objects along a route by distance, with the player's state deciding when they stop. A
 * speed written to the truck's follower reaches the companion too, because FollowBox copies it
 * over every frame.
 */
#include "PathFollower.h"

#include "core/PlayerController.h"

namespace game {

void RouteFollower::start() {
    if (pathSource) pathSource->onPathUpdated(*this, [this] { OnPathChanged(); });
    player = scene().findObjectOfType<PlayerController>();
}

void RouteFollower::OnPathChanged() {
    // On a changed route the old distance may mean another place, so it is taken again from where
    // the object stands.
    if (pathSource) distanceTravelled = pathSource->closestDistance(transform().position());
}

void RouteFollower::follow(bool withRotation) {
    if (!player) return;
    switch (player->playerstate) {
        case PlayerController::PlayerState::Prepare:
        case PlayerController::PlayerState::Died:
        case PlayerController::PlayerState::Finish:
        // The speed is overwritten, not paused: going back to Playing does not restore it.
        case PlayerController::PlayerState::Final: speed = 0; break;
        default: break;  // Playing, PreFinish, AfterFinish and Ads keep the speed
    }
    if (!pathSource) return;
    distanceTravelled += speed * time().deltaTime();
    transform().setPosition(pathSource->pointAtDistance(distanceTravelled, endOfPathInstruction));
    if (withRotation) transform().setRotation(pathSource->rotationAtDistance(distanceTravelled, endOfPathInstruction));
}

void FollowBox::start() { pathFollower2 = getComponent<PathFollower2>(); }

void FollowBox::update() {
    if (!pathFollower2 || !pathFollower) return;
    pathFollower2->speed = pathFollower->speed;
}

}  // namespace game
