// From one level to the next: the finish screen, its two continue actions,
// the last level's replay, the target values and the full reset.
#include "hazards/FinishCol.h"
#include "support/LevelFixture.h"

using namespace testing_support;

namespace {

// Each test brings a level to its end with finishLevel(), presses a continue action by name and
// steps game time with run(), then reads the screen, the store and the active scene. The waits are
// checked from both sides: one run() stops just short of the moment and the next goes just past
// it.
class Progression : public LevelTest {
protected:
    // Plays level `level` to its finish line with `earned` points.
    void finishLevel(int level, int earned) {
        openLevel(level);
        // The touch starts the run. The score is set after it and before the finish volume exists,
        // so the finish finds exactly `earned` points.
        tap(kOnEmptyScreen);
        score().score = earned;
        // The volume is put where the truck already stands, so no driving is needed. The short run
        // that follows lets the two meet, and its 0.05 s count towards the waits the tests
        // measure.
        volumeAtTruck("Untagged", "Finish line").addComponent<game::FinishCol>();
        run(0.05);
    }
    // Calls an action the way a button bound to it in a scene does.
    void press(const char* action) {
        // A wrong name gives null. The ASSERT then leaves only press(), and the calling test goes
        // on with its failure recorded.
        const engine::ActionInfo* a = spawner().type()->action(action);
        ASSERT_NE(a, nullptr) << action;
        a->invoke(spawner());
    }
};

}  // namespace

TEST_F(Progression, TheFinishScreenShowsTheEarningsTheTotalAndTheLevel1point5SecondsLater) {
    store().setInt("TotalScore", 500);
    finishLevel(4, 40);
    ASSERT_EQ(player().playerstate, State::Finish);
    // With the 0.05 s from finishLevel() this is 1.45 s after the finish, still short of 1.5; the
    // next 0.15 makes it 1.6.
    run(1.4);
    EXPECT_FALSE(shown("Canvas/Finish"));
    run(0.15);
    ASSERT_TRUE(shown("Canvas/Finish"));
    EXPECT_EQ(text("Canvas/Finish/Earned"), "40");
    EXPECT_EQ(text("Canvas/Finish/Tripled"), "120");
    // Still the old total: the 40 points are counted in only when the player continues.
    EXPECT_EQ(text("Canvas/Finish/Total"), "500");
    EXPECT_EQ(text("Canvas/Finish/LevelName"), "Level 4");
    EXPECT_EQ(on<engine::VirtualCamera>("Cam2").priority, 1);
}

TEST_F(Progression, ContinuingPaysTheScoreOnceCountsItAndLoadsTheNextLevelThreeSecondsLater) {
    store().setInt("Money", 1000);
    store().setInt("TotalScore", 500);
    finishLevel(4, 130);
    run(1.6);
    auto& icon = on<engine::Animator>("Canvas/ScoreIcon");
    press("NextLevel");
    EXPECT_EQ(store().getInt("Money"), 1130);
    EXPECT_FALSE(shown("Canvas/Finish/Get300"));
    // Money is paid at the press itself, while the total takes a moment to count up: 500 + 130 =
    // 630 is reached within this quarter second.
    run(0.25);
    EXPECT_EQ(store().getInt("TotalScore"), 630);
    EXPECT_EQ(text("Canvas/Finish/Total"), "630") << "the screen follows the count";
    EXPECT_TRUE(icon.getBool("isAddScore")) << "the score icon pulses when the count ends";
    run(0.1);
    EXPECT_FALSE(icon.getBool("isAddScore"));
    // 0.25 + 0.1 + 2.5 = 2.85 s since the press, so level 4 must still be running; the 0.2 below
    // makes it 3.05 and level 5 is in.
    run(2.5);
    EXPECT_EQ(runtime().scenes().activeSceneBuildIndex(), 4);
    EXPECT_EQ(store().getInt("Level"), 4) << "the level changes only when the wait ends";
    run(0.2);
    EXPECT_EQ(store().getInt("Level"), 5);
    EXPECT_EQ(runtime().scenes().activeSceneBuildIndex(), 5);
    EXPECT_EQ(store().getInt("Money"), 1130) << "paid once";
    EXPECT_EQ(store().getInt("FinishScore"), 0);
}

TEST_F(Progression, TheTripledRewardPaysThreeTimesAndLoadsFourSecondsLater) {
    store().setInt("Money", 1000);
    store().setInt("TotalScore", 0);
    finishLevel(6, 130);
    run(1.6);
    press("RewardNextLevel");
    // 1000 + 3 * 130. The tripled amount also goes into the total, 390 further down.
    EXPECT_EQ(store().getInt("Money"), 1390);
    EXPECT_FALSE(shown("Canvas/Finish/Earned"));
    EXPECT_TRUE(shown("Canvas/Finish/Get300"));
    // 3.8 s is past the plain action's three-second wait but short of this one's four; the 0.3
    // below takes it to 4.1.
    run(3.8);
    EXPECT_EQ(store().getInt("TotalScore"), 390);
    EXPECT_EQ(runtime().scenes().activeSceneBuildIndex(), 6);
    run(0.3);
    EXPECT_EQ(store().getInt("Level"), 7);
    EXPECT_EQ(runtime().scenes().activeSceneBuildIndex(), 7);
}

// The spawner and the count-down each hold the finish screen's elements; one
// that lacks its element does nothing, and the other goes on as it would.
TEST_F(Progression, AContinueActionWhoseScreenElementIsMissingPaysButCountsNothing) {
    // For "NextLevel" the spawner needs the score text and the count-down the tripled button; for
    // "RewardNextLevel" it is the other way round. A gap on the spawner stops the load, a gap on
    // the count-down does not, and in all four rows the money is paid but the total stays at 0.
    const struct {
        const char* what;
        const char* action;
        bool onSpawner;  // else on the count-down
        bool tripledButton;  // else the score text
        int paid;
        bool loads;
    } table[] = {
        {"the spawner lacks the score text", "NextLevel", true, false, 130, false},
        {"the count-down lacks the tripled button", "NextLevel", false, true, 130, true},
        {"the spawner lacks the tripled button", "RewardNextLevel", true, true, 390, false},
        {"the count-down lacks the score text", "RewardNextLevel", false, false, 390, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        store().setInt("Money", 1000);
        store().setInt("TotalScore", 0);
        // Opens level 4 afresh for each row, which brings back the element the row before cleared
        // and returns from level 5 if that row moved on.
        finishLevel(4, 130);
        run(1.6);
        auto& coins = on<game::CoinsManagerFinish>("Canvas/Coins");
        // A reference to the component's own field, so that setting it to null below changes the
        // component and not a local copy.
        engine::Ref<engine::GameObject>& missing = row.onSpawner ? (row.tripledButton ? spawner().Get300 : spawner().ScoreTxt)
                                                                 : (row.tripledButton ? coins.Get300 : coins.ScoreTxt);
        missing = nullptr;
        press(row.action);
        EXPECT_EQ(store().getInt("Money"), 1000 + row.paid);
        EXPECT_TRUE(shown("Canvas/Finish/Get300"));
        EXPECT_TRUE(shown("Canvas/Finish/Earned"));
        // Longer than both waits, three and four seconds, so a level that has not changed by now
        // was not going to.
        run(4.3);
        EXPECT_EQ(store().getInt("TotalScore"), 0) << "nothing counted";
        EXPECT_EQ(runtime().scenes().activeSceneBuildIndex(), row.loads ? 5 : 4);
    }
}

TEST_F(Progression, TheLastLevelEndsInTheFinalScreenAndATouchReplaysIt) {
    finishLevel(19, 50);
    EXPECT_EQ(player().playerstate, State::Final);
    frames(1);
    EXPECT_TRUE(shown("Canvas/Final"));
    // Past the 1.5 s after which an ordinary level would show its finish screen.
    run(2.0);
    EXPECT_FALSE(shown("Canvas/Finish"));
    // A replay keeps build index 19, so the index alone can't show that anything was loaded. This
    // reference to the old truck reads as null once that truck is destroyed, which proves the
    // scene was built again.
    const engine::Ref<engine::GameObject> before = &object("Truck");
    tap(kOnEmptyScreen);
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(runtime().scenes().activeSceneBuildIndex(), 19);
    EXPECT_EQ(store().getInt("Level"), 19);
    EXPECT_EQ(player().playerstate, State::Prepare);
}

TEST_F(Progression, EachLevelStoresItsTargetValue) {
    // Mostly the first and last level of each band, so a limit that moves by one is caught: 15
    // gives 200, 16 gives 150. Levels 0 and 75 lie outside the table and give 0.
    const std::pair<int, int> table[] = {{1, 200},  {15, 200}, {16, 150}, {25, 150}, {26, 250}, {30, 250}, {31, 300},
                                         {35, 300}, {36, 350}, {45, 350}, {46, 400}, {50, 400}, {51, 450}, {55, 450},
                                         {56, 500}, {60, 500}, {61, 550}, {65, 550}, {66, 600}, {69, 600}, {70, 600},
                                         {71, 700}, {74, 700}, {75, 0},   {0, 0}};
    for (const auto& [level, target] : table) EXPECT_EQ(game::levelTargetValue(level), target) << level;

    // No band has the value 1, so it shows whether opening the level wrote the target or left the
    // key alone.
    store().setInt("HighScore", 1);
    openLevel(16);
    EXPECT_EQ(store().getInt("HighScore"), 150);
    EXPECT_EQ(spawner().level, 16);
    // The stored level and the scene differ on purpose: scene 3 runs, yet the spawner takes its
    // level, 80, from the store.
    store().setInt("Level", 80);
    store().setInt("HighScore", 1);
    ASSERT_TRUE(runtime().scenes().loadScene(3));
    frames(2);
    EXPECT_EQ(spawner().level, 80);
    EXPECT_EQ(store().getInt("HighScore"), 1) << "levels beyond the table leave it as it was";
}

TEST_F(Progression, ResettingWipesEveryKeyAndStartsAgainAtLevelOne) {
    openLevel(9);
    store().setInt("Money", 5000);
    store().setInt("TotalScore", 800);
    press("ResetLevel");
    // Must be checked before the next frame, because the new level writes keys again as it is
    // created.
    EXPECT_TRUE(store().ints().empty());
    EXPECT_TRUE(store().floats().empty());
    frames(1);
    EXPECT_EQ(runtime().scenes().activeSceneBuildIndex(), 1);
    EXPECT_EQ(store().getInt("Level"), 1) << "rebuilt by the new level's creation hooks";
    EXPECT_EQ(store().getInt("TotalScore"), 0);
}

TEST_F(Progression, TheFinishButtonsActOnceWhicheverIsPressedAgain) {
    const struct {
        const char* first;
        const char* second;
        int paid;
    } table[] = {{"NextLevel", "NextLevel", 100}, {"NextLevel", "RewardNextLevel", 100},
                 {"RewardNextLevel", "RewardNextLevel", 300}, {"RewardNextLevel", "NextLevel", 300}};
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.first) + " then " + row.second);
        store().setInt("Money", 1000);
        store().setInt("TotalScore", 0);
        finishLevel(4, 100);
        run(1.6);
        press(row.first);
        // Half a second is well inside both waits, so the second press reaches the same spawner
        // while the first action is still under way.
        run(0.5);
        press(row.second);
        EXPECT_EQ(store().getInt("Money"), 1000 + row.paid) << "paid once";
        run(4.0);
        EXPECT_EQ(store().getInt("Level"), 5) << "one level on, not two";
        EXPECT_EQ(store().getInt("TotalScore"), row.paid) << "the earnings counted once";
        // Leaves time for a load that the second press might have started to show up as level 6.
        run(4.0);
        EXPECT_EQ(store().getInt("Level"), 5);
    }
}
