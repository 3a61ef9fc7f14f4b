#include "FinishCol.h"

#include "core/PlayerController.h"
#include "core/ProgressKeys.h"
#include "core/ScoreManager.h"
#include "core/Tags.h"
#include "physics/Collider.h"

namespace game {

void FinishCol::start() { player = scene().findObjectOfType<PlayerController>(); }

// The state word is not checked: a truck that crossed after a hit still finishes.
void FinishCol::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag(tags::Truck)) return;
    if (!ScoreManager::intance) return;
    const int score = ScoreManager::intance->score;
    store().setInt(keys::FinishScore, score);
    store().setInt(keys::FinishScore3X, score * 3);
    if (!player) return;
    player->playerstate = store().getInt(keys::Level) < kLastLevel ? PlayerController::PlayerState::Finish
                                                               : PlayerController::PlayerState::Final;
}

}  // namespace game
