// Scene loading, the splash, the launch counter and the start tap.
#include <gtest/gtest.h>

#include "levels/LaunchCounter.h"
#include "levels/LevelsComponents.h"
#include "levels/LoadScene.h"
#include "levels/MainSceneManager.h"
#include "levels/TaptoStart.h"
#include "support/TempAssets.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TempAssets;
using testing_support::TestRuntime;

namespace {

// A build of eight scenes, each with a scene loader; index 0 also has the start flow.
class StartFlow : public ::testing::Test {
protected:
    // The asset folder is named after the running test. All scene files are on disk before the
    // build list is read at the end of the body, and no scene is active until a test opens one.
    StartFlow() : assets(::testing::UnitTest::GetInstance()->current_test_info()->name()), rt(game::registerLevelsComponents, assets.root()) {
        std::string list;
        for (int i = 0; i < 8; ++i) {
            const std::string name = "Scene" + std::to_string(i);
            // The separator goes in front of every name but the first, so the list reads
            // "Scene0.json", "Scene1.json" and so on, with no trailing comma to break the JSON.
            list += (i ? ", \"" : "\"") + name + ".json\"";
            assets.write("scenes/" + name + ".json", R"({"objects": [{"name": "Loader", "components": [{"type": "LoadScene"}]}]})");
        }
        // Only Scene0 to Scene7 are listed, so valid build indices run from 0 to 7. Splash.json
        // stays out of the list and can be reached only by its file path, through open().
        assets.write("scenes/build.json", "{\"scenes\": [" + list + "]}");
        assets.write("scenes/Splash.json", R"({"objects": [
            {"name": "Flow", "components": [{"type": "MainSceneManager", "tarquell": "/Logo", "Canvas": "/StartCanvas"},
                                            {"type": "LaunchCounter"}, {"type": "TaptoStart"}]},
            {"name": "Logo"},
            {"name": "StartCanvas", "active": false}
        ]})");
        rt.runtime().loadBuildList();
    }
    // Switches scenes at once, without running a frame, so a test can look at the state that
    // activation alone leaves behind. A failed ASSERT_TRUE returns from this helper only; the
    // calling test carries on.
    void open(const std::string& file) {
        ASSERT_TRUE(scenes().loadSceneFile(assets.root() / "scenes" / file));
        scenes().activatePending();
    }
    SceneManager& scenes() { return rt.runtime().scenes(); }
    ProgressStore& store() { return rt.runtime().store(); }

    // Must stay declared before rt: members are initialised in declaration order, and rt is
    // constructed from assets.root().
    TempAssets assets;
    TestRuntime rt;
};

}  // namespace

TEST_F(StartFlow, LoadNextSceneRaisesTheLevelAndActivatesInTheSameFrameWhenReady) {
    ASSERT_TRUE(scenes().loadScene(5));
    scenes().activatePending();
    store().setInt("Level", 5);
    ASSERT_TRUE(game::LoadScene::intance);
    game::LoadScene::intance->LoadNextScene();
    // Read before any frame has run: the counter goes up within the call, while the scene switch
    // comes with the next frame.
    EXPECT_EQ(store().getInt("Level"), 6);
    rt.frames(1);
    EXPECT_EQ(scenes().activeSceneBuildIndex(), 6) << "ready at once, so no frame is lost waiting";
    EXPECT_EQ(&game::LoadScene::intance->scene(), scenes().activeScene()) << "the new scene's loader took over";
}

TEST_F(StartFlow, ANextLevelTheBuildLacksLeavesTheLevelCounterAndSaysWhy) {
    // Index 7 is the last of the eight, so the next level would be 8, which the build list does
    // not have.
    ASSERT_TRUE(scenes().loadScene(7));
    scenes().activatePending();
    store().setInt("Level", 7);
    game::LoadScene::intance->LoadNextScene();
    rt.frames(5);
    EXPECT_EQ(store().getInt("Level"), 7) << "a level that never loaded is not reached";
    EXPECT_EQ(scenes().activeSceneBuildIndex(), 7);
    EXPECT_NE(scenes().failedLoad().find("no scene at index 8"), std::string::npos) << scenes().failedLoad();
}

TEST_F(StartFlow, SaveSceneStoresTheActiveBuildIndexAndLoadScnLoadsTheCurrentLevel) {
    ASSERT_TRUE(scenes().loadScene(2));
    scenes().activatePending();
    game::LoadScene::intance->SaveScene();
    EXPECT_EQ(store().getInt("ActiveScene"), 2);
    store().setInt("Level", 4);
    // The loader is fetched through the static pointer again after each switch, because the one
    // used before belonged to the scene that was replaced. Level is 4 while ActiveScene is 2, so
    // arriving at 4 shows which key LoadScn follows.
    game::LoadScene::intance->LoadScn();
    rt.frames(1);
    EXPECT_EQ(scenes().activeSceneBuildIndex(), 4);
    game::LoadScene::intance->LoadMainScn();
    rt.frames(1);
    EXPECT_EQ(scenes().activeSceneBuildIndex(), 3);
}

TEST_F(StartFlow, TheLogoShowsForFiveSecondsThenTheStartCanvas) {
    open("Splash.json");
    Scene& s = *scenes().activeScene();
    GameObject* logo = s.findByPath("Logo");
    GameObject* canvas = s.findByPath("StartCanvas");
    rt.frames(1);  // the first frame
    // Stops just short of the five seconds. The further 0.1 s and one extra frame below carry the
    // clock past the limit even if frame times do not add up exactly.
    rt.run(4.9);
    EXPECT_TRUE(logo->activeSelf());
    EXPECT_FALSE(canvas->activeSelf());
    rt.run(0.1);
    rt.frames(1);
    EXPECT_FALSE(logo->activeSelf());
    EXPECT_TRUE(canvas->activeSelf());
    logo->setActive(true);
    rt.frames(1);
    EXPECT_FALSE(logo->activeSelf()) << "a sequence ends on every frame from then on";
}

TEST_F(StartFlow, TheFirstLaunchGrantsMoneyAndPricesAndLaterLaunchesOnlyCount) {
    open("Splash.json");
    rt.frames(2);
    EXPECT_EQ(store().getInt("TimesLaunched"), 1);
    EXPECT_EQ(store().getInt("Money"), 1200);
    for (const char* k : {"NewTruck01", "NewTruck02", "NewTruck03"}) EXPECT_EQ(store().getInt(k), 1000) << k;
    // A value the grant would never leave behind: if the second launch granted again, Money would
    // be back at 1200.
    store().setInt("Money", 50);
    open("Splash.json");  // the next launch
    rt.frames(2);
    EXPECT_EQ(store().getInt("TimesLaunched"), 2);
    EXPECT_EQ(store().getInt("Money"), 50);
    store().setInt("isRated", 1);
    open("Splash.json");
    rt.frames(2);
    EXPECT_EQ(store().getInt("TimesLaunched"), 2) << "a rated install counts no more";
    // Clears isRated along with the counter, so counting resumes and starts from 1.
    store().deleteAll();
    open("Splash.json");
    rt.frames(2);
    EXPECT_EQ(store().getInt("TimesLaunched"), 1) << "after a reset the first launch comes again";
    EXPECT_EQ(store().getInt("Money"), 1200);
}

TEST_F(StartFlow, TheStartTapMakesSureALevelExistsAndOpensIt) {
    open("Splash.json");
    // No frame has run yet, so Level was stored during activation. The component's own level is
    // still 0, what the empty store gave it before that, and TapStart has to read the store again
    // to get 3.
    EXPECT_EQ(store().getInt("Level"), 1);
    auto* tap = scenes().activeScene()->findObjectOfType<game::TaptoStart>();
    EXPECT_EQ(tap->level, 0) << "keeps the value it read";
    store().setInt("Level", 3);
    tap->TapStart();
    EXPECT_EQ(tap->level, 3);
    rt.frames(1);
    EXPECT_EQ(scenes().activeSceneBuildIndex(), 3);
}
