// Loading scenes by build index and name, now or in the background.
#include <gtest/gtest.h>

#include <set>

#include "scene/Prefab.h"
#include "scene/Runtime.h"
#include "scene/Scene.h"
#include "support/TempAssets.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TempAssets;
using testing_support::TestRuntime;

namespace {

// Counts its own updates, so a test can tell both that a scene ran and for how many frames.
struct Ticker : Component {
    int frames = 0;
    void update() override { ++frames; }
};

class Scenes : public ::testing::Test {
protected:
    // The files must exist before loadBuildList() and the first load read them. activatePending()
    // puts Start in place without running a frame, so each test begins with Start active and its
    // Ticker at 0.
    Scenes()
        : assets(::testing::UnitTest::GetInstance()->current_test_info()->name()),
          rt([](ComponentRegistry& r) { r.add<Ticker>("Ticker"); }, assets.root()) {
        // A scene's place in this list is its build index: Start is 0, Level1 is 1 and Broken is
        // 2. Broken.json is valid JSON that names a component nobody registered, so it fails when
        // it is built, not when it is parsed.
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
    // True means that the load was accepted; the active scene changes only at the end of the next
    // frame.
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
    // Kept as a pointer, so the check below proves that this very scene survived and was not
    // loaded afresh under the same name.
    Scene* before = scenes().activeScene();
    EXPECT_FALSE(scenes().loadScene(7));
    EXPECT_NE(scenes().lastError().find("no scene at index 7"), std::string::npos);
    EXPECT_FALSE(scenes().loadScene("Level99"));
    EXPECT_NE(scenes().lastError().find("'Level99'"), std::string::npos);
    EXPECT_FALSE(scenes().loadScene(2));
    EXPECT_NE(scenes().lastError().find("Broken.json"), std::string::npos);
    // A load that cannot work still returns a handle, with failed() set. Allowing its activation
    // must not replace the scene.
    auto failed = scenes().loadSceneAsync(9);
    failed->allowSceneActivation = true;
    rt.frames(3);
    EXPECT_EQ(scenes().activeScene(), before);
    // Exactly the three frames run above: the fixture ran none, and the failed loads neither
    // restarted the scene nor paused it.
    EXPECT_EQ(before->findObjectOfType<Ticker>()->frames, 3);
    EXPECT_TRUE(failed->failed());
    EXPECT_LT(failed->progress(), 0.9f);
}

TEST_F(Scenes, ABackgroundLoadWaitsAtNinetyPercentUntilActivationIsAllowed) {
    auto load = scenes().loadSceneAsync(1);
    // Already 0.9 before a frame has run. That value means loaded and waiting, which is why the
    // failed load in the test above has to stay below it.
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
    // A Ref and not a plain pointer, because it tests false once its object is gone; the ASSERT
    // below relies on that if the keeper is lost in the change of scene.
    Ref<GameObject> ref = &keeper;
    scenes().loadScene(1);
    // The first frame still runs in Start and ends with the change, the second runs in Level1. The
    // keeper's Ticker updates in both, hence the 2 below.
    rt.frames(2);
    ASSERT_TRUE(ref);
    EXPECT_EQ(&ref->scene(), scenes().activeScene());
    EXPECT_EQ(scenes().activeScene()->find("Logo"), nullptr);
    EXPECT_EQ(scenes().activeScene()->find("Keeper"), ref.get());
    EXPECT_EQ(ref->getComponent<Ticker>()->frames, 2) << "its hooks keep running";
}

// The next level's file is parsed ahead, while the scene before it runs; what
// the load builds is still what the file holds when it is asked for.
TEST_F(Scenes, AFileParsedAheadAndChangedSinceLoadsAsItIsNow) {
    // Start is active, so Level1 is being parsed; rewrite it with other objects.
    assets.write("scenes/Level1.json", R"({"objects": [{"name": "Truck"}, {"name": "Trailer", "components": [{"type": "Ticker"}]}]})");
    // No frame has run since the rewrite, so an earlier parse of the file has to be noticed as
    // stale by the load itself.
    ASSERT_TRUE(scenes().loadScene(1));
    rt.frames(1);
    ASSERT_EQ(scenes().activeSceneName(), "Level1");
    EXPECT_NE(rt.runtime().activeScene()->findByPath("Trailer"), nullptr);

    // Level1 is active: Broken (index 2) is parsed ahead, and its fault is still reported on load.
    EXPECT_FALSE(scenes().loadScene(2));
    EXPECT_NE(scenes().lastError().find("Broken.json: object 'Truck' component 'Missing'"), std::string::npos) << scenes().lastError();
    assets.write("scenes/Broken.json", "{\"objects\": [\n  {\"name\": \"T\",,}]}");
    EXPECT_FALSE(scenes().loadScene(2));
    EXPECT_NE(scenes().lastError().find("Broken.json: invalid JSON at line 2"), std::string::npos) << scenes().lastError();
    EXPECT_EQ(scenes().activeSceneName(), "Level1") << "the scene that was running keeps running";
}

namespace {

// Counts the creation hooks of its kind, so a test sees when a scene woke.
int gAwoken = 0, gMade = 0;
// Counts construction and awake() apart: made but not awoken is the state of a scene that is built
// ahead and not yet loaded.
struct Wakes : Component {
    Wakes() { ++gMade; }
    void awake() override { ++gAwoken; }
};

// Level1 with many root objects: built ahead over several frames.
class ScenesBuiltAhead : public ::testing::Test {
protected:
    ScenesBuiltAhead()
        : assets(::testing::UnitTest::GetInstance()->current_test_info()->name()),
          rt([](ComponentRegistry& r) { r.add<Wakes>("Wakes"); }, assets.root()) {
        // The counters are globals and outlive a test, so they are cleared before the first scene
        // is loaded.
        gAwoken = gMade = 0;
        assets.write("scenes/build.json", R"({"scenes": ["Start.json", "Level1.json"]})");
        assets.write("scenes/Start.json", R"({"objects": []})");
        std::string objects;
        for (int i = 0; i < 40; ++i) objects += (i ? "," : "") + std::string(R"({"name": "Post )") + std::to_string(i) + R"(", "components": [{"type": "Wakes"}]})";
        // Forty posts, Last and its child Lamp make the 42 objects that expectWholeLevel() looks
        // for; only the posts carry a Wakes, hence 40 there. Last closes the file, so a build that
        // stopped early would lack it.
        assets.write("scenes/Level1.json", "{\"objects\": [" + objects + ", {\"name\": \"Last\", \"children\": [{\"name\": \"Lamp\"}]}]}");
        rt.runtime().loadBuildList();
        scenes().loadScene(0);
        scenes().activatePending();
    }
    SceneManager& scenes() { return rt.runtime().scenes(); }
    // An ASSERT in a helper leaves only the helper; the test that called it goes on, although it
    // is marked as failed.
    void expectWholeLevel() {
        ASSERT_EQ(scenes().activeSceneName(), "Level1");
        Scene& s = *rt.runtime().activeScene();
        EXPECT_EQ(s.objectCount(), 42u);
        EXPECT_NE(s.findByPath("Last/Lamp"), nullptr);
        EXPECT_EQ(gAwoken, 40) << "every creation hook ran once, at activation";
    }
    TempAssets assets;
    TestRuntime rt;
};

}  // namespace

TEST_F(ScenesBuiltAhead, TheNextLevelIsBuiltWhileThisOneRunsAndWakesOnlyWhenItLoads) {
    rt.frames(100);
    EXPECT_EQ(gMade, 0) << "the first frames of a level are left alone";
    // 240 frames in all. Between frame 100 and here the next level is built in the background.
    rt.frames(140);
    EXPECT_EQ(gMade, 40) << "built ahead";
    EXPECT_EQ(gAwoken, 0) << "but nothing of it runs before its load";
    ASSERT_TRUE(scenes().loadScene(1));
    rt.frames(1);
    expectWholeLevel();
    // A scene built again for the load would have raised this to 80.
    EXPECT_EQ(gMade, 40) << "the load used the scene built ahead";
}

TEST_F(ScenesBuiltAhead, ALoadAskedForWhileTheBuildAheadIsUnderWayGetsTheWholeScene) {
    // Lies between the 100 frames after which nothing is built and the 240 after which everything
    // is, so the load has to cope with a part-built scene.
    rt.frames(125);  // a few frames into the build ahead
    ASSERT_TRUE(scenes().loadScene(1));
    rt.frames(1);
    expectWholeLevel();
}

TEST_F(ScenesBuiltAhead, AFileChangedAfterItWasBuiltAheadLoadsAsItIsNow) {
    rt.frames(240);
    assets.write("scenes/Level1.json", R"({"objects": [{"name": "Other", "components": [{"type": "Wakes"}]}]})");
    ASSERT_TRUE(scenes().loadScene(1));
    rt.frames(1);
    ASSERT_EQ(scenes().activeSceneName(), "Level1");
    EXPECT_EQ(rt.runtime().activeScene()->objectCount(), 1u);
    // The 40 components built ahead from the old file were constructed, but none of them may wake;
    // only the one in the new file does. gMade would count both, so it is not checked here.
    EXPECT_EQ(gAwoken, 1);
}

namespace {

// Lays out `pieces` copies of a template in its placing step, one a call.
struct Lays : Component {
    PrefabRef stone;
    int pieces = 6;
    bool fail = false;
    int laid = 0;
    // Static, so that a test can read what happened while the scene was still being built ahead
    // and its instance was out of reach. The fixture resets them for each test.
    static inline size_t rootsSeen = 0;
    static inline int awokenWhilePlacing = 0;
    static inline std::set<uint64_t> framesPlacing;
    // Returns true when the work is finished; until then it is called again. With six pieces the
    // first five calls return false and the sixth returns true. A failure is thrown before
    // anything is laid.
    bool place() {
        if (fail) throw FieldError("pieces", "no room for them");
        if (laid == 0) rootsSeen = scene().rootObjects().size();
        awokenWhilePlacing = std::max(awokenWhilePlacing, gAwoken);
        // A set, so several calls within one frame count once and its size is the number of
        // different frames used.
        framesPlacing.insert(scene().runtime().time().frameCount());
        // The stones become children of this object, three units apart along x: 0, 3, 6 and so on
        // up to 15. stones() finds them through that parent.
        instantiate(scene(), *stone, glm::vec3(static_cast<float>(laid) * 3, 0, 0), std::nullopt, &transform());
        return ++laid == pieces;
    }
    static void fields(FieldList<Lays>& f) { f("stone", &Lays::stone)("pieces", &Lays::pieces)("fail", &Lays::fail); }
};

// Level1: twelve posts, with a component that lays stones out among them.
class ScenesWithAPlacingStep : public ::testing::Test {
protected:
    ScenesWithAPlacingStep()
        : assets(::testing::UnitTest::GetInstance()->current_test_info()->name()), rt([](ComponentRegistry& r) {
              r.add<Wakes>("Wakes");
              r.add<Lays>("Lays");
          }, assets.root()) {
        gAwoken = gMade = 0;
        Lays::rootsSeen = 0;
        Lays::awokenWhilePlacing = 0;
        Lays::framesPlacing.clear();
        assets.write("prefabs/Stone.json", R"({"components": [{"type": "Wakes"}]})");
        assets.write("scenes/build.json", R"({"scenes": ["Start.json", "Level1.json"]})");
        assets.write("scenes/Start.json", R"({"objects": []})");
        writeLevel("");
        rt.runtime().loadBuildList();
        scenes().loadScene(0);
        scenes().activatePending();
    }
    // The extra text is spliced into the Lays component just before its closing brace, so it must
    // be empty or start with a comma.
    void writeLevel(const std::string& extra) {
        std::string objects;
        for (int i = 0; i < 12; ++i) {
            // The Layer goes in ahead of Post 5, with six of the thirteen roots in place once it
            // is made. Placing that began too early would therefore see fewer than 13 roots.
            if (i == 5) {
                objects.append(R"(,{"name": "Layer", "components": [{"type": "Lays", "stone": "Stone")").append(extra).append("}]}");
            }
            objects.append(i ? "," : "").append(R"({"name": "Post )").append(std::to_string(i)).append(R"(", "components": [{"type": "Wakes"}]})");
        }
        level = assets.write("scenes/Level1.json", "{\"objects\": [" + objects + "]}");
    }
    SceneManager& scenes() { return rt.runtime().scenes(); }
    // Gives world positions in child order, so two layouts are equal only if the stones were also
    // laid in the same order.
    std::vector<glm::vec3> stones() {
        std::vector<glm::vec3> out;
        Transform& layer = rt.runtime().activeScene()->find("Layer")->transform();
        for (size_t i = 0; i < layer.childCount(); ++i) out.push_back(layer.child(i)->position());
        return out;
    }
    TempAssets assets;
    TestRuntime rt;
    std::filesystem::path level;
};

}  // namespace

TEST_F(ScenesWithAPlacingStep, BuiltAheadItRunsOverFramesOnceEveryRootExistsAndItsCopiesWakeWithTheLevel) {
    constexpr int kMade = 12 + 6;  // the posts and the stones
    rt.frames(240);
    EXPECT_EQ(gMade, kMade) << "the stones were laid ahead";
    EXPECT_EQ(Lays::rootsSeen, 13u) << "after every root object was made";
    EXPECT_GT(Lays::framesPlacing.size(), 1u) << "spread over frames";
    EXPECT_EQ(gAwoken, 0) << "nothing of the next level ran, the stones included";
    ASSERT_TRUE(scenes().loadScene(1));
    rt.frames(1);
    EXPECT_EQ(gMade, kMade) << "the load used the scene built ahead";
    EXPECT_EQ(gAwoken, 12 + 6) << "posts and stones woke once, at activation";
    // Copied out now, because the next load replaces the scene the stones belong to.
    const auto ahead = stones();

    // The same file loaded at once: the same stones, laid before any creation hook.
    gAwoken = 0;
    // Loading by path goes through the same placing step in one go, and activatePending() then
    // wakes the scene without a frame.
    ASSERT_TRUE(scenes().loadSceneFile(level, 1));
    scenes().activatePending();
    // Placing records the highest gAwoken it saw. It is still 0 although 18 hooks ran afterwards,
    // so the stones were laid before the first of them.
    EXPECT_EQ(Lays::awokenWhilePlacing, 0);
    EXPECT_EQ(gAwoken, 12 + 6);
    EXPECT_EQ(stones(), ahead);
    EXPECT_EQ(ahead.size(), 6u);
}

TEST_F(ScenesWithAPlacingStep, AStepThatFailsNamesTheFileObjectComponentAndField) {
    // Rewrites the level before a frame has run, so the build ahead during the frames below works
    // from the failing version.
    writeLevel(R"(, "fail": true)");
    rt.frames(240);  // the build ahead fails quietly; the load reports it
    EXPECT_FALSE(scenes().loadScene(1));
    // The field named is the one given to FieldError, 'pieces', although it is "fail" that
    // triggers the throw.
    EXPECT_NE(scenes().lastError().find("Level1.json: object 'Layer' component 'Lays' field 'pieces': no room for them"), std::string::npos)
        << scenes().lastError();
    EXPECT_EQ(scenes().activeSceneName(), "Start");
    EXPECT_EQ(gAwoken, 0);
}
