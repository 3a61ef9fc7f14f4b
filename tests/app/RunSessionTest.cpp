// The run session as a host with its own loop drives it (a browser's animation
// frame, a test): one frame per step(), the time step the host's clock offers
// unless the plan or a replay fixes it, and no frame once the run has ended.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "GameSetup.h"
#include "Harness.h"
#include "Options.h"
#include "RunSession.h"
#include "log/Log.h"
#include "support/TempAssets.h"

namespace {

class Session : public ::testing::Test {
protected:
    Session() { engine::log::setQuiet(true); }

    app::Options options() const {
        app::Options o;
        o.assets = TRUCKGAME_PACKAGED_DIR;
        o.dataDir = files.root() / "data";
        return o;
    }
    // Four seconds of level 1 with the autopilot at 30 frames a second, headless,
    // recorded to session.rec and reported to played.json.
    void playAndRecord() {
        app::Options o = options();
        o.headless = true;
        o.scene = 1;
        o.autopilot = true;
        o.seconds = 4;
        o.fps = 30;
        o.record = files.root() / "session.rec";
        o.report = files.root() / "played.json";
        auto game = app::makeGame(o);
        ASSERT_EQ(app::runHeadless(*game, o), 0);
    }
    app::Options replayOptions() const {
        app::Options o = options();
        o.replay = files.root() / "session.rec";
        return o;
    }
    // The report without the fields that measure the wall clock.
    nlohmann::json gameFields(const std::string& name) const {
        std::ifstream in(files.root() / name);
        nlohmann::json r = nlohmann::json::parse(in);
        r.erase("wallSeconds");
        r.erase("timing");
        return r;
    }

    testing_support::TempAssets files{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

}  // namespace

TEST_F(Session, AHostSteppingAReplayWithItsOwnClockGetsTheHarnesssReport) {
    ASSERT_NO_FATAL_FAILURE(playAndRecord());
    ASSERT_EQ(gameFields("played.json")["state"], "Playing") << "the autopilot was driving";

    app::Options o = replayOptions();
    o.report = files.root() / "stepped.json";
    auto game = app::makeGame(o);
    app::RunSession session(*game, o, app::windowPlan(*game, o));
    ASSERT_TRUE(session.start()) << session.error();
    // The host's clock says a quarter second every time: the recorded steps win.
    while (session.step(0.25f)) {
    }
    EXPECT_EQ(session.frames(), 120);
    const double seconds = game->runtime->time().time();
    EXPECT_FALSE(session.step(0.25f));
    EXPECT_EQ(session.frames(), 120) << "no frame runs once the replay has run out";
    EXPECT_EQ(game->runtime->time().time(), seconds);
    ASSERT_TRUE(session.finish()) << session.error();
    EXPECT_EQ(gameFields("stepped.json"), gameFields("played.json"));
}

TEST_F(Session, ALimitCutsAReplayShortButNeverLengthensIt) {
    ASSERT_NO_FATAL_FAILURE(playAndRecord());
    const struct {
        const char* what;
        std::optional<long> frames;
        std::optional<double> seconds;
        long expected;
    } cases[] = {
        {"no limit: as recorded", {}, {}, 120},
        {"fewer frames", 50, {}, 50},
        {"more frames than recorded", 500, {}, 120},
        {"seconds at the default 60 a second", {}, 0.5, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app::Options o = replayOptions();
        o.headless = true;
        o.frames = c.frames;
        o.seconds = c.seconds;
        auto game = app::makeGame(o);
        app::RunSession session(*game, o, app::headlessPlan(*game, o));
        ASSERT_TRUE(session.start()) << session.error();
        while (session.step()) {
        }
        EXPECT_EQ(session.frames(), c.expected);
    }
}

TEST_F(Session, TheHostsClockSetsTheStepUnlessThePlanFixesIt) {
    const struct {
        const char* what;
        bool screenshot;
        double secondsAfter30;
    } cases[] = {
        {"the window's measured pace", false, 30 * (1.0 / 30)},
        {"a screenshot's fixed sixtieth", true, 30 * (1.0 / 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app::Options o = options();
        if (c.screenshot) o.screenshot = files.root() / "unused.png";
        auto game = app::makeGame(o);
        app::RunSession session(*game, o, app::windowPlan(*game, o));
        ASSERT_TRUE(session.start()) << session.error();
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(session.step(1.0f / 30));
        EXPECT_NEAR(game->runtime->time().time(), c.secondsAfter30, 1e-5);
        EXPECT_EQ(session.frames(), 30);
    }
}

// A session with button clicks, lifts of the driving finger and a trip to the
// background replays to the report it gave live.
TEST_F(Session, ASessionWithClicksLiftsAndABackgroundPauseReplaysToItsReport) {
    // The gear and its group's settings button, 30 fps and done of the settings panel; driving with lifts; after the
    // background pause at 3 s the card's resume button; then driving again.
    files.write("taps.txt",
                "0.3 down 96 110\n0.35 up 96 110\n0.45 down 246 520\n0.5 up 246 520\n0.6 down 370 1070\n0.65 up 370 1070\n0.9 down 540 1395\n0.95 up 540 1395\n"
                "1.2 down 540 1400\n2.4 up 540 1400\n2.6 down 540 1400\n3.4 up 540 1400\n3.6 down 540 745\n3.65 up 540 745\n"
                "3.8 down 540 1400\n4.5 up 540 1400\n");
    app::Options o = options();
    o.headless = true;
    o.scene = 1;
    o.seconds = 5;
    o.fps = 30;
    o.input = files.root() / "taps.txt";
    o.record = files.root() / "session.rec";
    o.report = files.root() / "played.json";
    {
        auto game = app::makeGame(o);
        app::RunSession session(*game, o, app::headlessPlan(*game, o));
        ASSERT_TRUE(session.start()) << session.error();
        do {
            if (session.frames() == 90) {
                game->runtime->setPaused(true);
                game->runtime->setPaused(false);
                session.resumedFromBackground();
            }
        } while (session.step());
        ASSERT_TRUE(session.finish()) << session.error();
        EXPECT_EQ(game->runtime->settings().framesPerSecond(), 30) << "the panel's buttons were clicked";
        EXPECT_FALSE(game->runtime->gamePaused()) << "the card's resume button was clicked";
    }
    const auto played = gameFields("played.json");
    EXPECT_EQ(played["state"], "Playing");

    app::Options r = replayOptions();
    r.headless = true;
    r.report = files.root() / "replayed.json";
    auto game = app::makeGame(r);
    ASSERT_EQ(app::runHeadless(*game, r), 0);
    EXPECT_EQ(gameFields("replayed.json"), played);
}
