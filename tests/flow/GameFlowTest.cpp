// The game flow: the start touch, the screens at the end of a run, the
// restart touch, the play screen's gauge and buttons, score and money.
#include "support/LevelFixture.h"

using namespace testing_support;

namespace {

class GameFlow : public LevelTest {};

}  // namespace

// Rows whose touch starts the run must hide the Home screen, and a refused touch must leave it up,
// so state and screen are checked as a pair.
TEST_F(GameFlow, OnlyAFirstTouchOffTheButtonsStartsTheRun) {
    const struct {
        const char* where;
        glm::vec2 at;
        bool starts;
    } table[] = {
        {"on a button", kOnSettingsButton, false},
        {"on an element marked IgnoreGameUI", kOnTapArea, true},
        {"on empty screen", kOnEmptyScreen, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.where);
        // The level is loaded afresh for each row, because a row that starts the run leaves the
        // player in Playing and would spoil the next one.
        openLevel(1);
        tap(row.at);
        EXPECT_EQ(player().playerstate, row.starts ? State::Playing : State::Prepare);
        EXPECT_EQ(shown("Canvas/Home"), !row.starts);
    }
}

TEST_F(GameFlow, ACrashShowsTheGameOverScreen3point5SecondsLaterAndATouchRetries) {
    openLevel(2);
    tap(kOnEmptyScreen);
    player().playerstate = State::Died;
    // The two waits bracket the delay: 3.4 s is still short of 3.5 s, and 3.4 + 0.15 = 3.55 s is
    // just past it.
    run(3.4);
    EXPECT_FALSE(shown("Canvas/GameOver"));
    EXPECT_EQ(on<engine::VirtualCamera>("Cam1").priority, 0) << "the second view is live";
    EXPECT_EQ(on<engine::VirtualCamera>("Cam2").priority, 1);
    run(0.15);
    EXPECT_TRUE(shown("Canvas/GameOver"));

    // A Ref compares equal to nullptr once its object is destroyed. The reloaded level has a Truck
    // too, so looking it up by name again would not show that the old one is gone.
    const engine::Ref<engine::GameObject> before = &object("Truck");
    tap(kOnEmptyScreen);
    EXPECT_EQ(before, nullptr) << "the level was loaded again";
    EXPECT_EQ(runtime().scenes().activeSceneBuildIndex(), 2);
    EXPECT_EQ(player().playerstate, State::Prepare);
    EXPECT_FALSE(shown("Canvas/GameOver"));
    EXPECT_TRUE(shown("Canvas/Home"));
}

TEST_F(GameFlow, ATouchInTheFirstFrameOfACrashRetriesAtOnce) {
    openLevel(2);
    player().playerstate = State::Died;
    const engine::Ref<engine::GameObject> before = &object("Truck");
    // The press lands on a button, where it could not start a run, and is not released. It still
    // retries, with none of the 3.5 s wait.
    down(kOnSettingsButton);
    frames(1);
    EXPECT_EQ(before, nullptr);
}

TEST_F(GameFlow, ThePlayScreenShowsTheLevelTheCargoAndThePowerGauge) {
    // Cleared before the load, so the 1 read afterwards can only have been written while the level
    // loaded.
    store().setInt("VaccineCount", 0);
    openLevel(7);
    EXPECT_EQ(store().getInt("VaccineCount"), 1) << "switched on by the first level scene";
    EXPECT_EQ(text("Canvas/Level"), "7");
    EXPECT_EQ(text("Canvas/Count"), "12");

    flow().addPower();
    frames(1);
    EXPECT_FLOAT_EQ(on<engine::Slider>("Canvas/Gauge").value(), 0.35f);
    // The limit acts above 100, not at it. A stored 100 survives the frame with Canvas/Power still
    // shown; one more addPower goes over, and the next frame writes 100 back and hides it.
    store().setFloat("Power", 100);
    frames(1);
    EXPECT_FLOAT_EQ(store().getFloat("Power"), 100);
    EXPECT_TRUE(shown("Canvas/Power")) << "exactly 100 is left alone";
    flow().addPower();
    frames(1);
    EXPECT_FLOAT_EQ(store().getFloat("Power"), 100) << "written back as exactly 100";
    EXPECT_FALSE(shown("Canvas/Power"));
}

TEST_F(GameFlow, TheSettingsButtonOpensTheSoundButtonsAndEachClickTogglesTheSound) {
    openLevel(1);
    tap(kOnSettingsButton);
    EXPECT_TRUE(shown("Canvas/Settings"));
    EXPECT_TRUE(flow().buttonSettingBo);
    auto& sounds = on<game::SoundManager>("Flow");
    const glm::vec2 soundOn{150, 450}, soundOff{930, 450};
    tap(soundOn);
    EXPECT_FALSE(sounds.sound);
    tap(soundOff);
    EXPECT_TRUE(sounds.sound) << "both buttons toggle";
    tap(soundOn);
    tap(soundOn);
    EXPECT_TRUE(sounds.sound) << "two clicks leave it as it was";
    // Called directly while the panel is open, settingShow closes it, so the same call serves both
    // ways.
    flow().settingShow();
    frames(1);
    EXPECT_FALSE(shown("Canvas/Settings"));
}

TEST_F(GameFlow, TheScoreDisplayShowsMoneyAtTheStartThenTheRunsScore) {
    store().setInt("Money", 1200);
    openLevel(1);
    score().score = 30;
    store().setInt("Money", 30);
    // The spend is not held at zero: 30 - 100 = -70 is stored and shown at once. The next frame
    // resets Money to 0 and shows the score of 30, so the later 15 is added to 0 and gives $15.
    score().decreaseMoney(100);
    EXPECT_EQ(store().getInt("Money"), -70);
    EXPECT_EQ(text("Canvas/Score"), "$-70");
    frames(1);
    EXPECT_EQ(store().getInt("Money"), 0) << "reset to 0, not to the value before the spend";
    EXPECT_EQ(text("Canvas/Score"), "$30");
    score().inreaseMoney(15);
    EXPECT_EQ(text("Canvas/Score"), "$15");
}

TEST_F(GameFlow, AScoreManagerWithoutDisplayTakesTheObjectNamedScoreText) {
    openLevel(1);
    auto& board = scene().createObject("ScoreText").addComponent<engine::Text>();
    // With the display cleared, one frame must find the new object by its name, write to it and
    // keep the pointer in scoreText.
    score().scoreText = nullptr;
    score().score = 90;
    frames(1);
    EXPECT_EQ(board.text(), "$90");
    EXPECT_EQ(score().scoreText, &board);
}
