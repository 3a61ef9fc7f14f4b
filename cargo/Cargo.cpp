#include "Cargo.h"

#include "core/PlayerController.h"
#include "physics/Collision.h"

namespace game {

void Cargo::start() { player = scene().findObjectOfType<PlayerController>(); }

void Cargo::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.compareTag("Ground") || !player) return;
    --player->cargoCount;
    scene().destroy(gameObject());
}

}  // namespace game
