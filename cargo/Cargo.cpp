#include "Cargo.h"

#include "cargo/CargoPoint.h"
#include "cargo/UnLoadingArea.h"
#include "core/PlayerController.h"
#include "physics/Collision.h"

namespace game {

void Cargo::start() { player = scene().findObjectOfType<PlayerController>(); }

void Cargo::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.compareTag("Ground") || !player) return;
    --player->cargoCount;
    scene().destroy(gameObject());
}

bool Cargo::beginFlight(const Flight& flight) {
    if (flying_) return false;
    flight_ = flight;
    flying_ = true;
    return true;
}

void Cargo::land() {
    flying_ = false;
    if (!flight_.onto) return;
    engine::Transform& t = transform();
    if (flight_.toShelf) {
        t.setParent(&flight_.onto->transform());
        // The offset as it stands at the landing: the area's frame hook may have cycled it back to 0.
        t.setLocalPosition(cargogrid::shelfLanding(flight_.slot, flight_.unloader ? flight_.unloader->landingOffset() : 0));
    } else {
        auto* landed = flight_.onto->getComponent<CargoPoint>();
        if (!landed) return;
        t.setParent(&flight_.onto->transform());
        t.setLocalPosition(cargogrid::truckLanding(flight_.slot, landed->itemHoldingNo));
    }
    t.setLocalEulerAngles({0, 0, 0});
}

}  // namespace game
