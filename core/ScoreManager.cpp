#include "ScoreManager.h"

#include <string>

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
    if (store().getInt("Money") < 0) store().setInt("Money", 0);
}

void ScoreManager::inreaseMoney(int value) {
    store().setInt("Money", store().getInt("Money") + value);
    showMoney();
}

void ScoreManager::decreaseMoney(int value) {
    store().setInt("Money", store().getInt("Money") - value);
    showMoney();
}

void ScoreManager::showMoney() {
    if (scoreText) scoreText->setText(fmt::format("${}", store().getInt("Money")));
}

}  // namespace game
