// Pausing a real level: Escape, the back key and going to the background open
// the pause card; while it shows, the run state, the route and the timed
// screens stand still; its buttons resume, restart and quit to the start.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "flow/PauseMenu.h"
#include "scene/Scene.h"
#include "support/GameUnderTest.h"
#include "support/RunGame.h"

using testing_support::GameUnderTest;
using testing_support::TempAssets;
using State = game::PlayerController::PlayerState;

namespace {

// The pause card's buttons, in reference pixels (top-left origin).
constexpr float kButtonX = 540, kResumeY = 745, kRestartY = 905, kSettingsY = 1065, kQuitY = 1225;
const char* kCard = "/LevelUI/PauseCard/Shade";

class Pause : public ::testing::Test {
protected:
    TempAssets data{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    GameUnderTest g{data.root()};

    game::PlayerController& player() { return *g.scene().findObjectOfType<game::PlayerController>(); }
    game::PathFollower& follower() { return *g.scene().findObjectOfType<game::PathFollower>(); }
    // Taps the start of the run and holds the throttle for a second.
    void drive() {
        g.down(540, 1400);
        g.frames(60);
        ASSERT_EQ(player().playerstate, State::Playing);
        ASSERT_GT(follower().distance(), 0.0f);
    }
};

TEST_F(Pause, EscapeAndTheBackKeyOpenTheCardAndNothingMovesUntilResumed) {
    for (engine::Key key : {engine::Key::Escape, engine::Key::Back}) {
        SCOPED_TRACE(static_cast<int>(key));
        drive();
        g.press(key);
        ASSERT_TRUE(g.shown(kCard));
        ASSERT_TRUE(g.runtime().gamePaused());
        const float distance = follower().distance();
        const double time = g.runtime().time().time();
        g.frames(120);
        EXPECT_EQ(follower().distance(), distance);
        EXPECT_EQ(player().playerstate, State::Playing);
        EXPECT_EQ(g.runtime().time().time(), time) << "game time stands still";
        g.press(key);  // the same key resumes
        EXPECT_FALSE(g.shown(kCard));
        EXPECT_FALSE(g.runtime().gamePaused());
        g.frames(10);
        EXPECT_GT(follower().distance(), distance) << "the held finger drives on";
        g.up(540, 1400);
        g.frames(1);
    }
}

TEST_F(Pause, GoingToTheBackgroundPausesAndComingBackKeepsTheCard) {
    drive();
    g.runtime().setPaused(true);
    g.runtime().setPaused(false);
    EXPECT_TRUE(g.shown(kCard));
    const float distance = follower().distance();
    g.frames(60);
    EXPECT_EQ(follower().distance(), distance);
    g.up(540, 1400);
    g.frames(1);
    g.tap(kButtonX, kResumeY);
    EXPECT_FALSE(g.runtime().gamePaused());
    EXPECT_FALSE(g.shown(kCard));
}

TEST_F(Pause, RestartReloadsTheLevelAndQuitOpensTheStartScreen) {
    drive();
    g.up(540, 1400);
    g.frames(1);
    g.press(engine::Key::Escape);
    g.tap(kButtonX, kRestartY);
    g.frames(1);
    EXPECT_FALSE(g.runtime().gamePaused());
    EXPECT_EQ(g.runtime().scenes().activeSceneName(), "Level01");
    EXPECT_EQ(player().playerstate, State::Prepare);
    EXPECT_EQ(follower().distance(), 0.0f);

    g.press(engine::Key::Escape);
    g.tap(kButtonX, kQuitY);
    g.frames(1);
    EXPECT_FALSE(g.runtime().gamePaused());
    EXPECT_EQ(g.runtime().scenes().activeSceneBuildIndex(), 0);
}

TEST_F(Pause, TheSettingsButtonOfTheCardOpensTheSettingsAndBackClosesThemFirst) {
    g.press(engine::Key::Escape);
    g.tap(kButtonX, kSettingsY);
    EXPECT_TRUE(g.shown("/LevelUI/SettingsPanel/Panel"));
    g.press(engine::Key::Back);
    EXPECT_FALSE(g.shown("/LevelUI/SettingsPanel/Panel"));
    EXPECT_TRUE(g.shown(kCard)) << "back from the settings returns to the card";
    EXPECT_TRUE(g.runtime().gamePaused());
}

TEST(PauseStartScreen, TheBackKeyQuitsTheStartScreen) {
    TempAssets data("PauseStartScreen");
    GameUnderTest g(data.root(), 0);
    g.frames(10);
    EXPECT_FALSE(g.game().back.quitRequested());
    g.press(engine::Key::Back);
    EXPECT_TRUE(g.game().back.quitRequested());
    EXPECT_FALSE(g.runtime().gamePaused());
}

// The game-over screen shows 3.5 s of play after the crash. A pause in
// between does not count: the screen comes on the same played frame as in a
// run without the pause, at 60 and at 30 frames a second.
TEST(PauseTimedScreens, APauseHoldsTheTimedScreensForExactlyItsLength) {
    for (int fps : {60, 30}) {
        SCOPED_TRACE(fps);
        const float dt = 1.0f / static_cast<float>(fps);
        // Played frames from the crash until the game-over screen shows.
        auto framesUntilGameOver = [&](bool pauseAfterOneSecond) {
            TempAssets data("PauseTimedScreens" + std::to_string(fps) + (pauseAfterOneSecond ? "p" : ""));
            GameUnderTest g(data.root());
            g.down(540, 1400);
            g.frames(2, dt);
            g.scene().findObjectOfType<game::PlayerController>()->playerstate = State::Died;
            int played = 0;
            while (!g.shown("/LevelUI/gameOverUI") && played < 10 * fps) {
                if (pauseAfterOneSecond && played == fps) {
                    g.runtime().input().setKey(engine::Key::Escape, true);
                    g.frames(1, dt);  // plays, then pauses
                    g.runtime().input().setKey(engine::Key::Escape, false);
                    ++played;
                    g.frames(5 * fps, dt);
                    EXPECT_TRUE(g.runtime().gamePaused());
                    g.runtime().input().setKey(engine::Key::Escape, true);
                    g.frames(1, dt);  // a paused frame that resumes
                    g.runtime().input().setKey(engine::Key::Escape, false);
                    continue;
                }
                g.frames(1, dt);
                ++played;
            }
            return played;
        };
        const int plain = framesUntilGameOver(false);
        EXPECT_NEAR(plain, 3.5 * fps, 1) << "the screen's own delay";
        EXPECT_EQ(framesUntilGameOver(true), plain);
    }
}

}  // namespace

// The back key from a touch script, through the headless harness: on the
// start screen it ends the game; over a level it pauses, so the run stands.
TEST(PauseScripted, TheBackKeyOfAScriptQuitsTheStartScreenAndPausesALevel) {
    struct Case {
        int scene;
        bool quits;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.scene);
        TempAssets files("PauseScripted" + std::to_string(c.scene));
        const auto script = files.write("keys.txt", "0.5 down 540 1400\n0.6 up 540 1400\n1.0 press Back\n");
        const auto report = files.root() / "r.json";
        const auto run = testing_support::runGame("--headless --scene " + std::to_string(c.scene) + " --seconds 3 --input '" +
                                                  script.string() + "' --data-dir '" + (files.root() / "data").string() +
                                                  "' --report '" + report.string() + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(report);
        const auto r = nlohmann::json::parse(in);
        if (c.quits) {
            EXPECT_EQ(r["frames"], 60) << "the game ends on the frame of the key press (at 1.0 s)";
        } else {
            EXPECT_EQ(r["frames"], 180) << "a level goes on to the end of the run, paused";
            EXPECT_NEAR(r["seconds"].get<double>(), 1.0, 1e-6) << "game time stops with the pause";
        }
    }
}
