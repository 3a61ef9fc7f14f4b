#include "Cargo.h"

#include "cargo/CargoPoint.h"
#include "cargo/UnLoadingArea.h"
#include "core/PlayerController.h"
#include "core/Tags.h"
#include "physics/Collision.h"
#include "tween/Tweens.h"

namespace game {

void Cargo::start() { player = scene().findObjectOfType<PlayerController>(); }

void Cargo::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.compareTag(tags::Ground) || !player) return;
    --player->cargoCount;
    scene().destroy(gameObject());
}

void Cargo::landWhenDone(engine::Tween& jump, engine::GameObject& item, const Flight& flight) {
    if (auto* piece = item.getComponent<Cargo>(); piece && !piece->flying_) {
        piece->flight_ = flight;
        piece->flying_ = true;
        jump.onComplete([landing = engine::Ref<Cargo>(piece)] {
            if (landing) landing->land();
        });
        return;
    }
    jump.onComplete([itemRef = engine::Ref<engine::GameObject>(item), flight] {
        if (itemRef) landOn(itemRef->transform(), flight);
    });
}

void Cargo::land() {
    flying_ = false;
    landOn(transform(), flight_);
}

void Cargo::landOn(engine::Transform& piece, const Flight& flight) {
    if (!flight.onto) return;
    if (flight.toShelf) {
        piece.setParent(&flight.onto->transform());
        // The offset as it stands at the landing: the area's frame hook may have cycled it back to 0.
        piece.setLocalPosition(cargogrid::shelfLanding(flight.slot, flight.unloader ? flight.unloader->landingOffset() : 0));
    } else {
        auto* landed = flight.onto->getComponent<CargoPoint>();
        if (!landed) return;
        piece.setParent(&flight.onto->transform());
        piece.setLocalPosition(cargogrid::truckLanding(flight.slot, landed->itemHoldingNo));
    }
    piece.setLocalEulerAngles({0, 0, 0});
}

}  // namespace game
