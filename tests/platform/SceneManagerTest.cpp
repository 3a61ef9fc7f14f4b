// Loading scenes by build index and name, now or in the background.
#include <gtest/gtest.h>

#include "scene/Scene.h"
#include "support/TempAssets.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TempAssets;
using testing_support::TestRuntime;

namespace {

struct Ticker : Component {
    int frames = 0;
    void update() override { ++frames; }
};

class Scenes : public ::testing::Test {
protected:
    Scenes()
        : assets(::testing::UnitTest::GetInstance()->current_test_info()->name()),
          rt([](ComponentRegistry& r) { r.add<Ticker>("Ticker"); }, assets.root()) {
        assets.write("scenes/build.json", R"({"scenes": ["Start.json", "Level1.json", "Broken.json"]})");
        assets.write("scenes/Start.json", R"({"objects": [{"name": "Logo", "components": [{"type": "Ticker"}]}]})");
        assets.write("scenes/Level1.json", R"({"objects": [{"name": "Truck", "components": [{"type": "Ticker"}]}]})");
        assets.write("scenes/Broken.json", R"({"objects": [{"name": "Truck", "components": [{"type": "Missing"}]}]})");
        rt.runtime().loadBuildList();
        scenes().loadScene(0);
        scenes().activatePending();
    }
    SceneManager& scenes() { return rt.runtime().scenes(); }

    TempAssets assets;
    TestRuntime rt;
};

}  // namespace

TEST_F(Scenes, LoadByIndexOrNameReplacesTheSceneAtTheEndOfTheFrame) {
    EXPECT_EQ(scenes().activeSceneName(), "Start");
    EXPECT_EQ(scenes().activeSceneBuildIndex(), 0);
    ASSERT_TRUE(scenes().loadScene(1));
    EXPECT_EQ(scenes().activeSceneName(), "Start") << "still running until the frame ends";
    rt.frames(1);
    EXPECT_EQ(scenes().activeSceneName(), "Level1");
    EXPECT_EQ(scenes().activeSceneBuildIndex(), 1);
    ASSERT_TRUE(scenes().loadScene("Start"));
    rt.frames(1);
    EXPECT_EQ(scenes().activeSceneBuildIndex(), 0);
}

TEST_F(Scenes, AnIndexOrNameTheBuildLacksOrABrokenFileKeepsTheCurrentSceneRunning) {
    Scene* before = scenes().activeScene();
    EXPECT_FALSE(scenes().loadScene(7));
    EXPECT_NE(scenes().lastError().find("no scene at index 7"), std::string::npos);
    EXPECT_FALSE(scenes().loadScene("Level99"));
    EXPECT_NE(scenes().lastError().find("'Level99'"), std::string::npos);
    EXPECT_FALSE(scenes().loadScene(2));
    EXPECT_NE(scenes().lastError().find("Broken.json"), std::string::npos);
    auto failed = scenes().loadSceneAsync(9);
    failed->allowSceneActivation = true;
    rt.frames(3);
    EXPECT_EQ(scenes().activeScene(), before);
    EXPECT_EQ(before->findObjectOfType<Ticker>()->frames, 3);
    EXPECT_TRUE(failed->failed());
    EXPECT_LT(failed->progress(), 0.9f);
}

TEST_F(Scenes, ABackgroundLoadWaitsAtNinetyPercentUntilActivationIsAllowed) {
    auto load = scenes().loadSceneAsync(1);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    rt.frames(5);
    EXPECT_EQ(scenes().activeSceneName(), "Start") << "the old scene runs while activation is held";
    EXPECT_EQ(scenes().activeScene()->findObjectOfType<Ticker>()->frames, 5);
    load->allowSceneActivation = true;
    rt.frames(1);
    EXPECT_EQ(scenes().activeSceneName(), "Level1");
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
}

TEST_F(Scenes, ObjectsKeptAcrossLoadsMoveToTheNextScene) {
    GameObject& keeper = scenes().activeScene()->createObject("Keeper");
    keeper.addComponent<Ticker>();
    keeper.keepAcrossLoads();
    Ref<GameObject> ref = &keeper;
    scenes().loadScene(1);
    rt.frames(2);
    ASSERT_TRUE(ref);
    EXPECT_EQ(&ref->scene(), scenes().activeScene());
    EXPECT_EQ(scenes().activeScene()->find("Logo"), nullptr);
    EXPECT_EQ(scenes().activeScene()->find("Keeper"), ref.get());
    EXPECT_EQ(ref->getComponent<Ticker>()->frames, 2) << "its hooks keep running";
}
