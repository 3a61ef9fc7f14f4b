#pragma once
// The run's score and its display, and the one place play changes "Money".
#include "engine.h"
#include "presentation.h"

namespace game {

class ScoreManager : public engine::Component {
public:
    static inline engine::Ref<ScoreManager> intance;

    int score = 0;
    int scoreR = 0;
    int highScore = 10;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Animator> ScoreImgAnim;

    void awake() override { engine::makeSingleton(*this, intance); }
    void start() override;
    void update() override;

    // "Money" += value, shown with a leading "$" until the next frame.
    void inreaseMoney(int value);
    // "Money" −= value; may go below 0 until the next frame hook.
    void decreaseMoney(int value);
    void ResetScore() { score = 0; }

    static void fields(engine::FieldList<ScoreManager>& f) {
        f("score", &ScoreManager::score)("scoreR", &ScoreManager::scoreR)("highScore", &ScoreManager::highScore)(
            "scoreText", &ScoreManager::scoreText)("ScoreImgAnim", &ScoreManager::ScoreImgAnim);
        f.action("ResetScore", &ScoreManager::ResetScore);
    }

private:
    void showMoney();
};

}  // namespace game
