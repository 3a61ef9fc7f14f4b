/*
 * Uses one text in two roles: it shows the stored money right after a change, and the run's score
 * from the next update on. The text is looked up by name until it is found.
 */
#include "ScoreManager.h"

#include <string>
#include "core/ProgressKeys.h"

namespace game {

void ScoreManager::start() { showMoney(); }

void ScoreManager::update() {
    if (!scoreText) {
        engine::GameObject* holder = scene().find("ScoreText");
        if (!holder) return;
        scoreText = holder->getComponent<engine::Text>();
        if (!scoreText) return;
    }
    // What the player sees during a level is the run's score.
    scoreText->setText(fmt::format("${}", score));
    // Reached only once the text is there: 30 less 50 leaves -20 in the store until this line
    // makes it 0.
    if (store().getInt(keys::Money) < 0) store().setInt(keys::Money, 0);
}

void ScoreManager::inreaseMoney(int value) {
    store().setInt(keys::Money, store().getInt(keys::Money) + value);
    showMoney();
}

void ScoreManager::decreaseMoney(int value) {
    store().setInt(keys::Money, store().getInt(keys::Money) - value);
    showMoney();
}

void ScoreManager::showMoney() {
    if (scoreText) scoreText->setText(fmt::format("${}", store().getInt(keys::Money)));
}

}  // namespace game
