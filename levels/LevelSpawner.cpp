#include "LevelSpawner.h"

#include "cargo/CoinsManagerFinish.h"
#include "core/PlayerController.h"
#include "core/ProgressKeys.h"
#include "core/ScoreManager.h"
#include "levels/LoadScene.h"

namespace game {

void LevelSpawner::fields(engine::FieldList<LevelSpawner>& f) {
    f("level", &LevelSpawner::level)("player", &LevelSpawner::player)("coinsManagerFinish", &LevelSpawner::coinsManagerFinish)(
        "Get300", &LevelSpawner::Get300)("ScoreTxt", &LevelSpawner::ScoreTxt);
    f.action("CurrentLevel", &LevelSpawner::CurrentLevel)
        .action("CurrentFirstLevel", &LevelSpawner::CurrentFirstLevel)
        .action("ResetLevel", &LevelSpawner::ResetLevel)
        .action("NextLevel", &LevelSpawner::NextLevel)
        .action("RewardNextLevel", &LevelSpawner::RewardNextLevel);
}

int levelTargetValue(int level) {
    struct Band {
        int first, last, value;
    };
    // The table leaves out level 70; it takes the value of the levels just
    // below it (600), so the table has no hole.
    static constexpr Band kBands[] = {
        {1, 15, 200},  {16, 25, 150}, {26, 30, 250}, {31, 35, 300}, {36, 45, 350}, {46, 50, 400},
        {51, 55, 450}, {56, 60, 500}, {61, 65, 550}, {66, 70, 600}, {71, 74, 700},
    };
    for (const Band& b : kBands)
        if (level >= b.first && level <= b.last) return b.value;
    return 0;
}

void LevelSpawner::awake() {
    if (store().getInt(keys::Level) == 0) store().setInt(keys::Level, 1);
    player = scene().findObjectOfType<PlayerController>();
    level = store().getInt(keys::Level, 1);
}

void LevelSpawner::start() {
    // Levels beyond the table leave the stored value as it was.
    if (const int target = levelTargetValue(level)) store().setInt(keys::HighScore, target);
}

void LevelSpawner::CurrentLevel() { runtime().scenes().loadScene(runtime().scenes().activeSceneName()); }

void LevelSpawner::ResetLevel() {
    store().deleteAll();
    runtime().scenes().loadScene(1);
}

void LevelSpawner::NextLevel() { payAndCount(1, false, kNextLevelDelay); }

void LevelSpawner::RewardNextLevel() { payAndCount(3, true, kRewardNextLevelDelay); }

// The two continue actions differ in the money paid, the count-down (which
// hides the tripled button or the score text) and the wait before loading.
void LevelSpawner::payAndCount(int times, bool tripled, float delay) {
    // A second press would pay again and schedule a second advance, skipping a level.
    if (rewardTaken_ || !ScoreManager::intance) return;
    rewardTaken_ = true;
    ScoreManager::intance->inreaseMoney(ScoreManager::intance->score * times);
    if (!coinsManagerFinish) return;
    const engine::Ref<engine::GameObject>& from = tripled ? Get300 : ScoreTxt;
    if (!from) return;
    const engine::Ref<LevelSpawner> self(this);
    auto pulse = [self] {
        if (self) self->scorePulse();
    };
    if (tripled) coinsManagerFinish->StartCoinMoveRewarded(from->transform().position(), pulse);
    else coinsManagerFinish->StartCoinMove(from->transform().position(), pulse);
    startSequence(waitLoadScene(delay));
}

// The score icon pulses once the earnings are counted.
void LevelSpawner::scorePulse() {
    if (!ScoreManager::intance || !ScoreManager::intance->ScoreImgAnim) return;
    ScoreManager::intance->ScoreImgAnim->setBool("isAddScore", true);
    startSequence(wait());
}

engine::Sequence LevelSpawner::wait() {
    co_await engine::seconds(kScorePulse);
    if (ScoreManager::intance && ScoreManager::intance->ScoreImgAnim) ScoreManager::intance->ScoreImgAnim->setBool("isAddScore", false);
}

engine::Sequence LevelSpawner::waitLoadScene(float delay) {
    co_await engine::seconds(delay);
    if (LoadScene::intance) LoadScene::intance->LoadNextScene();
}

}  // namespace game
