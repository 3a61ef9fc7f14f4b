#pragma once
// Moving between levels: makes sure a level number exists, stores the level's
// target value, and carries the finish screen's two continue actions, the
// restart of the current level and the full progress reset.
#include "engine.h"

namespace game {

class CoinsManagerFinish;
class PlayerController;

class LevelSpawner : public engine::Component {
public:
    static constexpr float kNextLevelDelay = 3.0f;
    static constexpr float kRewardNextLevelDelay = 4.0f;
    static constexpr float kScorePulse = 0.1f;

    int level = 1;
    engine::Ref<PlayerController> player;
    engine::Ref<CoinsManagerFinish> coinsManagerFinish;
    engine::Ref<engine::GameObject> Get300;    // the finish screen's tripled-reward button
    engine::Ref<engine::GameObject> ScoreTxt;  // the plain score's text

    void awake() override;
    void start() override;

    // Reloads the active scene by its name, at once.
    void CurrentLevel();
    void CurrentFirstLevel() { CurrentLevel(); }
    // Deletes every key, then loads build index 1 at once.
    void ResetLevel();
    // Pays the score, counts it into the total, and loads the next level 3 s
    // later. Once either continue action has paid, both do nothing more;
    // without the count-down or the finish screen's element it only pays.
    void NextLevel();
    // Pays three times the score, counts it, and loads the next level 4 s later.
    void RewardNextLevel();

    static void fields(engine::FieldList<LevelSpawner>& f);

private:
    void payAndCount(int times, bool tripled, float delay);
    void scorePulse();
    engine::Sequence wait();
    engine::Sequence waitLoadScene(float delay);

    bool rewardTaken_ = false;  // the finish screen pays and advances once
};

// The level's target value stored as "HighScore"; 0 where the table has none.
int levelTargetValue(int level);

}  // namespace game
