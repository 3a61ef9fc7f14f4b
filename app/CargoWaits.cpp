#include "CargoWaits.h"

#include "cargo/LoadingArea.h"
#include "cargo/UnLoadingArea.h"
#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "physics/Collider.h"

namespace app {
namespace {

// The finger lifts once the truck's body is this far into a loading zone, so
// it stops inside: braking takes under 8 units, less than the zone's length.
constexpr float kLiftInside = 0.5f;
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

}  // namespace

bool CargoWaits::keepStill(const game::PlayerController& player, double now) {
    const auto* follower = player.getComponent<game::PathFollower>();
    if (!follower || !follower->pathSource) return false;
    engine::Scene& scene = player.scene();
    for (const game::LoadingArea* area : scene.objectsOfType<game::LoadingArea>()) {
        if (!area->Cargos || area->Cargos->childCount() == 0) continue;
        const Along a = along(*follower, *area);
        if (a.offset >= -a.reach + kLiftInside && a.offset <= a.reach) return true;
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
