// Every timed wait of the game ends on its frame: a wait of d seconds started
// in frame n, from any hook, ends on the first frame whose time is at least
// t(n) + d. At 60 and at 30 frames a second, d * fps frames after its start.
#include <functional>

#include "core/SceneValues.h"
#include "support/LevelFixture.h"
#include "ui/Button.h"
#include "ui/Graphic.h"

using namespace testing_support;

namespace {

// Remembers the frame of the first physics step in which something entered it.
struct EnteredOnFrame : engine::Component {
    uint64_t frame = 0;
    void onTriggerEnter(engine::Collider&) override {
        if (!frame) frame = time().frameCount();
    }
};

class WaitTiming : public LevelTest, public ::testing::WithParamInterface<int> {
protected:
    float dt() const { return 1.0f / static_cast<float>(GetParam()); }
    // Whole frames in `seconds` at this frame rate.
    uint64_t framesIn(double seconds) const { return static_cast<uint64_t>(std::lround(seconds * GetParam())); }
    uint64_t frameNow() { return runtime().time().frameCount(); }

    // Steps frames until `happened` holds after one; returns that frame's number.
    uint64_t frameWhen(const std::function<bool()>& happened) {
        for (int i = 0; i < 20 * GetParam(); ++i) {
            frames(1, dt());
            if (happened()) return frameNow();
        }
        ADD_FAILURE() << "it never happened";
        return 0;
    }
    // A state set between frames is first seen by the frame hooks of the next frame.
    uint64_t nextFrame() { return frameNow() + 1; }

    void finishRun() {
        openLevel(4);
        tap(kOnEmptyScreen);
        player().playerstate = State::Finish;
        frames(2 * GetParam(), dt());  // the finish screen is up
    }
    // A continue button over the whole finish screen, bound as the level screen binds it.
    void addContinueButton(const char* action) {
        auto& rect = uiObject(scene(), "Continue", &object("Canvas").transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
        rect.gameObject().addComponent<engine::Image>();
        auto& button = rect.gameObject().addComponent<engine::Button>();
        button.onClickActions.push_back({engine::Ref<engine::Component>(&spawner()), spawner().type()->action(action)});
        frames(1, dt());
    }
    // Down, then up a frame later: the click is sent in the frame of the release, which is returned.
    uint64_t clickContinue() {
        down(kOnEmptyScreen);
        frames(1, dt());
        up(kOnEmptyScreen);
        return nextFrame();
    }
    // A trigger with `tag` at the truck that remembers the frame of the physics step reporting it.
    engine::GameObject& triggerAtTruck(const char* tag) {
        engine::GameObject& v = volumeAtTruck(tag);
        v.addComponent<EnteredOnFrame>();
        return v;
    }
};

}  // namespace

TEST_P(WaitTiming, ContinueLoadsTheNextLevelThreeSecondsAfterThePressAndTheTripledRewardFour) {
    const struct {
        const char* action;
        double seconds;
    } buttons[] = {{"NextLevel", 3.0}, {"RewardNextLevel", 4.0}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.action);
        finishRun();
        addContinueButton(b.action);
        const uint64_t pressed = clickContinue();
        const uint64_t loaded = frameWhen([&] { return store().getInt("Level") == 5; });
        EXPECT_EQ(loaded, pressed + framesIn(b.seconds));
        EXPECT_EQ(runtime().scenes().activeSceneBuildIndex(), 5) << "the next level is active at the end of that frame";
    }
}

TEST_P(WaitTiming, TheRadarAndTheBrickWallActOnTheirFramesAfterTheTrigger) {
    const struct {
        const char* tag;
        double seconds;
        State then;
    } triggers[] = {{"RadarStart", 0.8, State::Died}, {"brickWallCol", 0.2, State::Finish}};
    for (const auto& t : triggers) {
        SCOPED_TRACE(t.tag);
        openLevel(1);
        tap(kOnEmptyScreen);
        engine::GameObject& volume = triggerAtTruck(t.tag);
        volume.addComponent<game::RadarValue>().Limit = -1;  // any speed breaks it
        scene().createObject("Readout", &volume.transform()).addComponent<engine::TextLabel3D>();
        const uint64_t acted = frameWhen([&] { return player().playerstate == t.then; });
        const uint64_t entered = volume.getComponent<EnteredOnFrame>()->frame;
        ASSERT_NE(entered, 0u);
        EXPECT_EQ(acted, entered + framesIn(t.seconds));
    }
}

TEST_P(WaitTiming, TheBrakeSoundLockEndsOneSecondAfterTheRelease) {
    openLevel(1);
    player().playerstate = State::Playing;
    down(kOnEmptyScreen);
    frames(1, dt());
    up(kOnEmptyScreen);
    const uint64_t released = nextFrame();
    frames(1, dt());
    ASSERT_EQ(store().getInt("breakeSound"), 1);
    const uint64_t unlocked = frameWhen([&] { return store().getInt("breakeSound") == 0; });
    EXPECT_EQ(unlocked, released + framesIn(1.0));
}

TEST_P(WaitTiming, TheFinishAndGameOverScreensShowOnTheirFrames) {
    const struct {
        State state;
        const char* screen;
        double seconds;
    } ends[] = {{State::Finish, "Canvas/Finish", 1.5}, {State::Died, "Canvas/GameOver", 3.5}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.screen);
        openLevel(2);
        tap(kOnEmptyScreen);
        player().playerstate = e.state;
        const uint64_t seen = nextFrame();
        const uint64_t shownOn = frameWhen([&] { return shown(e.screen); });
        EXPECT_EQ(shownOn, seen + framesIn(e.seconds));
    }
}

TEST_P(WaitTiming, TheSplashGivesWayFiveSecondsAfterItsFirstFrame) {
    assets.write("scenes/Splash.json", R"({"objects": [
        {"name": "Flow", "components": [{"type": "MainSceneManager", "tarquell": "/Logo", "Canvas": "/StartCanvas"}]},
        {"name": "Logo"}, {"name": "StartCanvas", "active": false}]})");
    ASSERT_TRUE(runtime().scenes().loadSceneFile(assets.root() / "scenes" / "Splash.json"));
    runtime().scenes().activatePending();
    const uint64_t first = nextFrame();
    const uint64_t hidden = frameWhen([&] { return !shown("Logo"); });
    EXPECT_EQ(hidden, first + framesIn(5.0));
    EXPECT_TRUE(shown("StartCanvas"));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, WaitTiming, ::testing::Values(60, 30),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "fps"; });
