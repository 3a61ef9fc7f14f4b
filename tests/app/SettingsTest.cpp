// The player's settings on a real level: the gear shows the sound group, whose
// own settings button opens the panel (as the pause card's does, and the
// start screen's gear); the panel's controls change the volumes, the frame
// rate and tap to hold, and what was chosen is there again after a restart,
// in its own file.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Autopilot.h"
#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "core/SoundManager.h"
#include "scene/Scene.h"
#include "support/GameUnderTest.h"
#include "support/RunGame.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"

using testing_support::GameUnderTest;
using testing_support::TempAssets;
using State = game::PlayerController::PlayerState;

namespace {

// The level scene's own copy of the panel; the start screen has another under /Canvas, so tests
// there spell out their path.
const char* kPanel = "/LevelUI/SettingsPanel/Panel";
// Reference pixels (top-left origin) of the controls.
constexpr float kGearX = 96, kGearY = 110;
const char* kGroup = "/LevelUI/Play/allBTN";
// The group's two tapped buttons stand in one column, so they share kGroupX and differ only in y.
constexpr float kGroupX = 246, kSoundOffY = 400, kGroupSettingsY = 520;
constexpr float kFps30X = 370, kFps60X = 710, kFpsY = 1070;
constexpr float kTapToHoldY = 1220, kDoneY = 1395;
// A tap at kSliderLeft + v * kSliderWidth asks a slider for the value v: 0.25 is x = 220 + 160 =
// 380, and 0.75 is x = 700.
constexpr float kMusicY = 662, kEffectsY = 852, kSliderLeft = 220, kSliderWidth = 640;

// The gear, then the group's own settings button.
void openSettings(GameUnderTest& g) {
    // The order matters: the settings button belongs to the group, which is on screen only after
    // the gear's tap. The group has to be closed when this is called.
    g.tap(kGearX, kGearY);
    g.tap(kGroupX, kGroupSettingsY);
}

TEST(Settings, TheGearShowsTheSoundGroupWhoseSettingsButtonOpensThePanel) {
    TempAssets data("SettingsOpen");
    GameUnderTest g(data.root());
    g.tap(kGearX, kGearY);
    EXPECT_TRUE(g.shown(kGroup));
    EXPECT_FALSE(g.shown(kPanel)) << "the gear does one thing: the group";
    // An ASSERT, since the lines below read through this pointer and a null one would crash the
    // whole test program.
    ASSERT_NE(game::SoundManager::instance.get(), nullptr);
    g.tap(kGroupX, kSoundOffY);
    EXPECT_FALSE(game::SoundManager::instance->sound) << "the sound buttons are free to press";
    EXPECT_FALSE(g.shown(kPanel));
    g.tap(kGroupX, kGroupSettingsY);
    EXPECT_TRUE(g.shown(kPanel));
    EXPECT_FALSE(g.shown(kGroup)) << "the group closes under the panel";
    // The panel pauses the game for as long as it is open; the done button below has to let it run
    // again.
    EXPECT_TRUE(g.runtime().gamePaused());
    g.tap(540, kDoneY);
    EXPECT_FALSE(g.shown(kPanel));
    EXPECT_FALSE(g.runtime().gamePaused());
    g.tap(kGearX, kGearY);
    EXPECT_TRUE(g.shown(kGroup)) << "and the gear opens it again";
}

TEST(Settings, TheStartScreensGearOpensThePanel) {
    TempAssets data("SettingsStart");
    // The 0 is the build index of the start screen's scene, the same one the last check expects to
    // be still active.
    GameUnderTest g(data.root(), 0);
    // Waits for the button itself, not for a fixed time, and gives up after 600 frames. The ASSERT
    // below then tells a timeout apart from a gear that does not work.
    for (int f = 0; f < 60 * 10 && !g.shown("/Canvas/SettingsButton"); ++f) g.frames(1);  // after the logo
    ASSERT_TRUE(g.shown("/Canvas/SettingsButton"));
    g.tap(kGearX, kGearY);
    EXPECT_TRUE(g.shown("/Canvas/SettingsPanel/Panel"));
    g.tap(540, kDoneY);
    EXPECT_FALSE(g.shown("/Canvas/SettingsPanel/Panel"));
    EXPECT_EQ(g.runtime().scenes().activeSceneBuildIndex(), 0) << "still on the start screen";
}

// The whole file as text. One that cannot be opened gives an empty string, which the JSON parser
// rejects with an exception.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Settings, WhatThePanelChangesIsSavedInItsOwnFileAndBackAfterARestart) {
    TempAssets data("SettingsSaved");
    {
        // This game lives only inside the braces, so what the second one shows can only have come
        // from the files in the data folder.
        GameUnderTest g(data.root());
        // A progress value beside the settings: it has to survive the restart too, which shows
        // that saving one file does not disturb the other.
        g.runtime().store().setInt("Level", 2);
        openSettings(g);
        g.tap(kFps30X, kFpsY);
        g.tap(540, kTapToHoldY);
        // Music goes to x = 380 and effects to x = 700. Two different values show up a mix-up of
        // the sliders.
        g.tap(kSliderLeft + 0.25f * kSliderWidth, kMusicY);
        g.tap(kSliderLeft + 0.75f * kSliderWidth, kEffectsY);
        EXPECT_EQ(g.runtime().settings().framesPerSecond(), 30);
        EXPECT_EQ(g.scene().findByPath("/LevelUI/SettingsPanel/Panel/Card/TapToHold/Label")->getComponent<engine::Text>()->text(),
                  "Tap to hold: ON");
        // Four controls have been changed by now, so a save on each change would already have made
        // the file.
        EXPECT_FALSE(std::filesystem::exists(data.root() / "settings.json")) << "saved when the panel closes";
        g.tap(540, kDoneY);
        EXPECT_TRUE(std::filesystem::exists(data.root() / "settings.json"));
    }
    GameUnderTest again(data.root());
    const engine::Settings& s = again.runtime().settings();
    EXPECT_EQ(s.framesPerSecond(), 30);
    EXPECT_TRUE(s.tapToHold());
    // A slider's value comes from a tap's position, so it is not exact: 0.02 allows about 13 of
    // the slider's 640 reference pixels.
    EXPECT_NEAR(s.musicVolume(), 0.25f, 0.02f);
    EXPECT_NEAR(s.effectsVolume(), 0.75f, 0.02f);
    EXPECT_EQ(again.runtime().store().getInt("Level"), 2);
    const std::string progress = readFile(data.root() / "progress.json");
    EXPECT_EQ(progress.find("tapToHold"), std::string::npos) << "the settings are no progress keys";

    // The panel opens showing what is set (tap to hold is on: the gear is laid out and clicked, not held).
    again.frames(1);
    openSettings(again);
    ASSERT_TRUE(again.shown(kPanel));
    // Checks the control as well as the stored value: the slider has to be set from the settings
    // when the panel opens, or it would show something the player did not choose.
    EXPECT_NEAR(again.scene().findByPath("/LevelUI/SettingsPanel/Panel/Card/Music")->getComponent<engine::Slider>()->value(), 0.25f, 0.02f);
}

TEST(Settings, AChangeWhoseSaveFailedIsSavedWhenThePanelClosesAgain) {
    TempAssets data("SettingsRetried");
    const auto file = data.root() / "settings.json";
    GameUnderTest g(data.root());
    // Made only after the game has started, so loading the settings is not affected and just the
    // save on closing fails.
    std::filesystem::create_directories(file);  // nothing can replace a folder
    openSettings(g);
    g.tap(kFps30X, kFpsY);
    g.tap(540, kDoneY);
    EXPECT_TRUE(g.runtime().settings().saveFailed());
    // std::filesystem::remove deletes a folder only when it is empty, which this one is, and that
    // frees the name for the file.
    std::filesystem::remove(file);
    openSettings(g);
    g.tap(540, kDoneY);  // nothing changed in this opening
    EXPECT_FALSE(g.runtime().settings().saveFailed());
    // The 30 was chosen in the first opening. Finding it here shows that the failed save was
    // remembered and written on the second close, although that opening changed nothing.
    EXPECT_EQ(nlohmann::json::parse(readFile(file))["framesPerSecond"], 30);
}

TEST(Settings, ADamagedFileGivesTheDefaultsAndLeavesTheProgressAlone) {
    struct Case {
        const char* name;
        const char* text;
    };
    // Three kinds of damage: text that does not parse, valid JSON that is an array, and an object
    // in which two of the three values have the wrong type. Only the last has something worth
    // keeping, its frame rate of 30.
    for (const Case& c : {Case{"truncated", "{\"musicVolume\": 0.3, \"framesPer"}, Case{"not an object", "[1, 2]"},
                          Case{"wrong types", "{\"musicVolume\": \"loud\", \"framesPerSecond\": 30, \"tapToHold\": 1}"}}) {
        SCOPED_TRACE(c.name);
        // The first letter of the case's name keeps the folders apart (t, n, w), so a new case
        // needs a new initial.
        TempAssets data(std::string("SettingsDamaged") + c.name[0]);
        {
            // Leaves a real progress file behind. The game has ended before the damaged settings
            // are written, so it cannot write over them.
            GameUnderTest g(data.root());
            g.runtime().store().setInt("Level", 5);
        }
        const std::string progress = readFile(data.root() / "progress.json");
        std::ofstream(data.root() / "settings.json") << c.text;
        GameUnderTest g(data.root());
        const engine::Settings& s = g.runtime().settings();
        EXPECT_EQ(s.musicVolume(), 1.0f);
        EXPECT_FALSE(s.tapToHold());
        // The name is made a std::string because == on two char pointers would compare addresses,
        // not text.
        EXPECT_EQ(s.framesPerSecond(), std::string(c.name) == "wrong types" ? 30 : 60) << "good values of a damaged file stay";
        EXPECT_EQ(g.runtime().store().getInt("Level"), 5);
        // Compared as whole text: reading damaged settings must not rewrite the progress file even
        // with equal values.
        EXPECT_EQ(readFile(data.root() / "progress.json"), progress);
    }
}

TEST(Settings, TheHeadlessHarnessRunsAtTheChosenFrameRateUnlessFpsIsGiven) {
    TempAssets data("SettingsHarness");
    std::ofstream(data.root() / "settings.json") << R"({"framesPerSecond": 30})";
    const std::string common = "--headless --scene 1 --seconds 2 --data-dir '" + data.root().string() + "' --report '" +
                               (data.root() / "r.json").string() + "'";
    // The settings file says 30 in both runs. Without --fps that gives 2 * 30 = 60 frames; with
    // --fps 60 the option wins and gives 120. The game time is two seconds either way.
    for (const auto& [extra, fps] : {std::pair<std::string, int>{"", 30}, {"--fps 60", 60}}) {
        SCOPED_TRACE(extra);
        const auto run = testing_support::runGame(common + " " + extra);
        // Both runs write the same report file, so a failed run has to stop the test here, before
        // an older report is read as its own.
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto r = nlohmann::json::parse(readFile(data.root() / "r.json"));
        EXPECT_EQ(r["frames"], 2 * fps);
        EXPECT_NEAR(r["seconds"].get<double>(), 2.0, 1e-4);
    }
}

// The careful player's touches, turned into taps: a hold becomes a tap that
// starts it and a tap that ends it; taps on buttons stay taps.
class TapPlayer {
public:
    TapPlayer(engine::Runtime& runtime) : runtime_(runtime), pilot_(runtime, false) {}
    // Called once a frame. The pilot plays into a scratch input whose filter records its events,
    // and only the translated taps reach the real one.
    void feed(engine::Input& input, double now) {
        // Releases held over from the last call go first, so a tap's up comes one frame after its
        // down and before any new down of the same pointer.
        for (const engine::PointerEvent& e : pending_) input.queue(e);
        pending_.clear();
        engine::Input scratch;
        Capture capture;
        scratch.setFilter(&capture);
        // The pilot has to see the real screen size, or its positions would not fit the input they
        // are passed on to.
        scratch.setScreenSize(input.screenSize());
        pilot_.feed(scratch, now);
        for (const engine::PointerEvent& e : capture.events) {
            const bool onButton = engine::isOverGameUI(*runtime_.activeScene(), e.position);
            if (e.kind == engine::PointerEvent::Kind::Down && onButton) {
                input.queue(e);
                // Remembered so that the matching up passes through as it is, even if the button
                // has gone from under the finger by then.
                buttonDown_ = true;
            } else if (e.kind == engine::PointerEvent::Kind::Up && buttonDown_) {
                input.queue(e);
                buttonDown_ = false;
            } else if (e.kind == engine::PointerEvent::Kind::Down || e.kind == engine::PointerEvent::Kind::Up) {
                // Both ends of a hold become a tap. A hold from frame 10 to frame 50 turns into
                // down 10, up 11, down 50, up 51. Moves are dropped.
                input.queue({engine::PointerEvent::Kind::Down, 0, e.position});
                pending_.push_back({engine::PointerEvent::Kind::Up, 0, e.position});
                // Counts driving taps only; presses on buttons are left out.
                ++taps;
            }
        }
    }
    int taps = 0;

private:
    struct Capture final : engine::PointerFilter {
        std::vector<engine::PointerEvent> events;
        // Records the event and adds nothing to the output list.
        void rewrite(const engine::PointerEvent& e, std::vector<engine::PointerEvent>&) override { events.push_back(e); }
    };
    engine::Runtime& runtime_;
    app::Autopilot pilot_;
    std::vector<engine::PointerEvent> pending_;
    bool buttonDown_ = false;
};

TEST(TapToHold, OneTapDrivesTheNextReleasesAndLevelOneFinishesWithoutHolding) {
    TempAssets data("TapToHold");
    std::ofstream(data.root() / "settings.json") << R"({"tapToHold": true})";
    GameUnderTest g(data.root());
    // Belongs to level 1's scene, so it is read only before the loop below that takes the game to
    // the next level.
    auto& follower = *g.scene().findObjectOfType<game::PathFollower>();
    auto player = [&] { return g.scene().findObjectOfType<game::PlayerController>(); };

    g.tap(540, 1400);
    EXPECT_EQ(player()->playerstate, State::Playing);
    g.frames(180);
    // The finger of g.tap is already up; the touch still counted is the one that tap to hold keeps
    // down.
    EXPECT_EQ(g.runtime().input().touchCount(), 1) << "the tap holds on";
    const float driving = follower.speed;
    EXPECT_GT(driving, 0.0f);
    g.tap(540, 1400);
    g.frames(180);
    EXPECT_LT(follower.speed, driving) << "the next tap lets go: the truck brakes";
    EXPECT_EQ(g.runtime().input().touchCount(), 0);

    // The rest of the level by taps alone; no finger stays down longer than a frame.
    TapPlayer taps(g.runtime());
    // The source holds a reference to taps, so no frame may run once taps is gone.
    g.runtime().addInputSource([&taps](engine::Input& in, double now) { taps.feed(in, now); });
    // The stored level turning 2 is the sign of a finished level. The limit of 18000 frames keeps
    // a stuck truck from hanging the test.
    for (int frame = 0; frame < 60 * 300 && g.runtime().store().getInt("Level") == 1; ++frame) g.frames(1);
    EXPECT_EQ(g.runtime().store().getInt("Level"), 2) << "level 1 finished and the next one opened";
    EXPECT_GT(taps.taps, 2);
}

}  // namespace
