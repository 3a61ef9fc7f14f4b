#include "CargoWaits.h"

#include <algorithm>
#include <cmath>

#include "cargo/LoadingArea.h"
#include "cargo/UnLoadingArea.h"
#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "driving/CarController.h"
#include "physics/Collider.h"

namespace app {
namespace {

// The finger lifts once the truck's body is this far into a loading zone, so
// it stops inside: at 60 fps braking takes under 8 units, less than the zone's
// length. The brake steps follow the frames, so at a few frames a second the
// truck runs on much further; then the finger lifts early enough to stop
// this far short of the zone's far end.
constexpr float kLiftInside = 0.5f;
constexpr float kStopShort = 1;
// The unloading area holds for half a second after its last step; wait a little longer.
constexpr double kUnloadLetGo = 0.6;

float halfLength(const engine::Component& c) {
    auto* box = c.getComponent<engine::BoxCollider>();
    return box ? box->size().z * 0.5f : 0;
}

// How far the truck's centre is past a zone's centre along the route, and
// how far apart the two centres can be while the truck's body overlaps it.
struct Along {
    float offset, reach;
};
Along along(const game::PathFollower& follower, const engine::Component& area) {
    return {follower.distance() - follower.pathSource->closestDistance(area.transform().position()),
            halfLength(area) + halfLength(follower)};
}

// How far the truck runs on if the finger lifts now, at this frame's length,
// stepping the throttle's brake as it does (a frame's step rounds down the
// distance; the stop margin covers it).
float runOnAfterLift(const game::CarController& car, float dt) {
    using C = game::CarController;
    float elapsed = car.elapsed, force = std::clamp(car.breakForce, 0.0f, C::kDriveMax), d = 0;
    // The frame the finger comes up in still counts as held.
    d += force / C::kSpeedDivisor * dt;
    elapsed += dt;
    if (elapsed >= C::kStepSeconds) {
        elapsed = std::fmod(elapsed, C::kStepWrap);
        force = std::min(force + C::kDriveUp, C::kDriveMax);
    }
    for (int frame = 0; frame < 10000 && force > 0 && dt > 0; ++frame) {
        d += force / C::kSpeedDivisor * dt;
        elapsed += dt;
        if (elapsed < C::kStepSeconds) continue;
        elapsed = std::fmod(elapsed, C::kStepWrap);
        force -= C::kDriveDown;
    }
    return d;
}

}  // namespace

bool CargoWaits::keepStill(const game::PlayerController& player, double now) {
    const auto* follower = player.getComponent<game::PathFollower>();
    if (!follower || !follower->pathSource) return false;
    engine::Scene& scene = player.scene();
    const auto* car = player.getComponent<game::CarController>();
    for (const game::LoadingArea* area : scene.objectsOfType<game::LoadingArea>()) {
        if (!area->Cargos || area->Cargos->childCount() == 0) continue;
        const Along a = along(*follower, *area);
        if (a.offset > a.reach) continue;
        if (a.offset >= -a.reach + kLiftInside) return true;
        // Lift now if a lift one frame later would stop past the zone (the
        // route may move the truck by the speed it had before the throttle's).
        const float dt = player.time().deltaTime();
        if (car && a.offset + 2 * follower->speed * dt + runOnAfterLift(*car, dt) >= a.reach - kStopShort) return true;
    }
    bool inUnloadingArea = false, stackLeft = false;
    for (const game::UnLoadingArea* area : scene.objectsOfType<game::UnLoadingArea>()) {
        if (!area->Cargos) continue;
        const Along a = along(*follower, *area);
        if (a.offset < -a.reach || a.offset > a.reach) continue;
        inUnloadingArea = true;
        if (area->Cargos->childCount() >= 2 && area->slotLeft()) stackLeft = true;
    }
    if (!inUnloadingArea || (!stackLeft && !sawStack_)) {
        sawStack_ = false;
        unloadedAt_ = -1;
        return false;
    }
    if (stackLeft) {
        sawStack_ = true;
        return true;
    }
    if (unloadedAt_ < 0) unloadedAt_ = now;
    return now < unloadedAt_ + kUnloadLetGo;
}

}  // namespace app
