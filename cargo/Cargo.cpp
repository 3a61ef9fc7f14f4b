/*
 * Takes a piece that hits the ground off the player's cargo count, and settles a jumping item on
 * its new parent when the jump's tween completes.
 */
#include "Cargo.h"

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
    // A second jump during a flight must not overwrite the stored landing, so it takes the
    // capturing callback below.
    if (auto* piece = item.getComponent<Cargo>(); piece && !piece->flying_) {
        piece->flight_ = flight;
        piece->flying_ = true;
        // The piece may be destroyed before the jump ends, so the reference is tested first.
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
    // Parent first: the slot is local to it.
    piece.setParent(&flight.onto->transform());
    piece.setLocalPosition(flight.at);
    piece.setLocalEulerAngles({0, 0, 0});
}

}  // namespace game
