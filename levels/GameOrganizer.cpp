/*
 * Looks up the scene's PlayerController at start, replacing whatever the player field was loaded
 * with.
 */
#include "GameOrganizer.h"

#include "core/PlayerController.h"

namespace game {

void GameOrganizer::start() { player = scene().findObjectOfType<PlayerController>(); }

void GameOrganizer::fields(engine::FieldList<GameOrganizer>& f) {
    f("Moneys", &GameOrganizer::Moneys)("player", &GameOrganizer::player);
}

}  // namespace game
