// The demo scene run headless, its button pressed and its slider dragged as a
// finger would: the same components as in the window, with nothing drawn.
#include <gtest/gtest.h>

#include "audio/Audio.h"
#include "demo/DemoComponents.h"
#include "support/PresentRuntime.h"
#include "ui/EventSystem.h"

using namespace engine;

namespace {

// Takes the place of the sound device and keeps what it is told: one-shots as clip name and volume
// in the order played, loops as volume by handle. A stopped loop is erased, so the map holds just
// the loops still running.
struct Recording final : AudioOutput {
    std::vector<std::pair<std::string, float>> shots;
    std::map<int, float> loops;
    void playOneShot(const AudioClip& c, float v) override { shots.emplace_back(c.name, v); }
    int startLoop(const AudioClip&, float v) override {
        // The handle is the map's size after the insertion. With an empty map the volume goes
        // under key 1, the size becomes 1, and 1 is returned.
        loops[static_cast<int>(loops.size()) + 1] = v;
        return static_cast<int>(loops.size());
    }
    void setLoopVolume(int h, float v) override { loops[h] = v; }
    void stopLoop(int h) override { loops.erase(h); }
};

class DemoScene : public ::testing::Test {
protected:
    // The output is set before SetUp loads the scene, so sound that starts with the scene already
    // reaches the recording.
    DemoScene() {
        setAudioClipFolder(TRUCKGAME_GENERATED_DIR "/audio");
        setAudioOutput(&out);
    }
    // This body runs before the members are destroyed, so the audio code lets go of the pointer
    // while the recording still exists.
    ~DemoScene() override {
        setAudioOutput(nullptr);
        setAudioClipFolder({});
    }
    // Loading happens here and not in the constructor because a fatal ASSERT needs a function it
    // can return from.
    void SetUp() override {
        ASSERT_TRUE(p.runtime().scenes().loadSceneFile(TRUCKGAME_ASSET_DIR "/scenes/Demo.json")) << p.runtime().scenes().lastError();
        // The loaded scene is pending until this call, so the active scene may be read only after
        // it.
        p.runtime().scenes().activatePending();
        scene = p.runtime().activeScene();
        // The music test expects its loop without running further frames, so the loop has to start
        // within these two.
        p.rt().frames(2);
    }
    // There is no null check: the path must name an object in the scene that has a RectTransform.
    glm::vec2 centreOf(const char* path) { return scene->findByPath(path)->getComponent<RectTransform>()->screenRect().center(); }
    Recording out;
    testing_support::PresentRuntime p{app::registerDemoComponents, TRUCKGAME_ASSET_DIR};
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(DemoScene, PressingTheButtonCountsAndHonks) {
    const glm::vec2 button = centreOf("/Canvas/HonkButton");
    const auto hits = raycastUI(*scene, button);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->name(), "HonkButton") << "its label lets the pointer through";
    p.tap(button);
    p.tap(button);
    EXPECT_EQ(scene->findByPath("/Canvas/Counter")->getComponent<Text>()->text(), "Honks: 2");
    // Each tap must give exactly one sound, so a press that fired twice would fail here even if
    // the counter's text were right.
    ASSERT_EQ(out.shots.size(), 2u);
    EXPECT_EQ(out.shots[0].first, "car_horn");
    EXPECT_FLOAT_EQ(out.shots[0].second, 0.8f);
}

TEST_F(DemoScene, TheMusicPlaysAndTheSliderSetsItsVolume) {
    ASSERT_EQ(out.loops.size(), 1u);
    EXPECT_FLOAT_EQ(out.loops.begin()->second, 0.5f);
    const auto* track = scene->findByPath("/Canvas/Slider")->getComponent<RectTransform>();
    const ScreenRect r = track->screenRect();
    p.down(r.center());
    p.rt().frames(1);
    // The finger goes to 90 percent of the track's width, which must set the volume to 0.9. On a
    // track from x = 100 to x = 300 that is 100 + 0.9 * 200 = 280.
    p.move({r.min.x + 0.9f * r.size().x, r.center().y});
    p.rt().frames(1);
    p.up({r.min.x + 0.9f * r.size().x, r.center().y});
    p.rt().frames(1);
    EXPECT_NEAR(out.loops.begin()->second, 0.9f, 1e-3f);
    EXPECT_TRUE(out.shots.empty()) << "dragging the slider presses no button";
}
