// Hook order, the fixed-step cadence, deferred destroy, activation and Ref.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "scene/Scene.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TestRuntime;

namespace {

// Log of the running Lifecycle test, set in SetUp and cleared in TearDown. A Recorder used outside
// that fixture finds null here and writes nothing.
std::vector<std::string>* gLog = nullptr;

// Counts every frame and physics hook but logs only the first of each kind. The log stays the same
// length however many steps run, so tests can compare it whole, while the counters serve tests
// that care about numbers.
struct Recorder : Component {
    std::string id;
    int updates = 0, fixedUpdates = 0;
    explicit Recorder(std::string name = "r") : id(std::move(name)) {}
    void note(const std::string& what) {
        if (gLog) gLog->push_back(id + "." + what);
    }
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update() override {
        if (updates++ == 0) note("update");
    }
    void fixedUpdate() override {
        if (fixedUpdates++ == 0) note("fixed");
    }
    void onDestroy() override { note("destroy"); }
};

// Adds a Recorder to a fresh object during its first frame hook.
struct Spawner : Component {
    Recorder* spawned = nullptr;
    void update() override {
        if (spawned) return;
        spawned = &scene().createObject("late").addComponent<Recorder>("late");
    }
};

// TearDown clears gLog before the members are destroyed, so any destroy hook that runs while rt
// shuts down writes nowhere.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    TestRuntime rt;
};

size_t indexOf(const std::vector<std::string>& v, const std::string& s) {
    auto it = std::find(v.begin(), v.end(), s);
    // A missing entry fails here without stopping the test, and the function then returns
    // v.size(), which is past any real index.
    EXPECT_NE(it, v.end()) << "missing " << s;
    return static_cast<size_t>(it - v.begin());
}

}  // namespace

TEST_F(Lifecycle, CreationHooksComeBeforeFirstFrameHooksWhichComeBeforeFrameHooks) {
    rt.activate([](Scene& s) {
        s.createObject("a").addComponent<Recorder>("a");
        s.createObject("b").addComponent<Recorder>("b");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "b.awake"}));
    rt.frames(2);
    EXPECT_LT(indexOf(log, "b.awake"), indexOf(log, "a.start"));
    // Comparing b's start with a's frame hooks is the stronger check: calling start and then
    // update object by object would fail it.
    EXPECT_LT(indexOf(log, "b.start"), indexOf(log, "a.fixed"));
    EXPECT_LT(indexOf(log, "b.start"), indexOf(log, "a.update"));
}

TEST_F(Lifecycle, ComponentAddedDuringAFrameStartsBeforeItsFirstFrameOrPhysicsHook) {
    Scene& s = rt.activate([](Scene& s) { s.createObject("spawner").addComponent<Spawner>(); });
    rt.frames(1);
    ASSERT_NE(s.findObjectOfType<Spawner>()->spawned, nullptr);
    // Spawner logs nothing itself, so an exact match shows that the new Recorder got neither start
    // nor a frame hook in the frame that made it.
    EXPECT_EQ(log, (std::vector<std::string>{"late.awake"})) << "awake at once, nothing else in the frame it was made";
    rt.frames(2);
    EXPECT_LT(indexOf(log, "late.start"), indexOf(log, "late.fixed"));
    EXPECT_LT(indexOf(log, "late.start"), indexOf(log, "late.update"));
}

struct CadenceCase {
    float fps;
    int frames;
    int expectedFixedSteps;
};

class FixedCadence : public ::testing::TestWithParam<CadenceCase> {};

TEST_P(FixedCadence, PhysicsStepsRunAtFiftyHertzWhateverTheFrameRate) {
    TestRuntime rt;
    Scene& s = rt.activate([](Scene& s) { s.createObject("r").addComponent<Recorder>(); });
    const auto c = GetParam();
    rt.frames(c.frames, 1.0f / c.fps);
    auto* r = s.findObjectOfType<Recorder>();
    // The steps follow the time that has passed, not the frame count. Sixty frames of 1/60 s make
    // one second, which at 0.02 s a step gives 50.
    EXPECT_EQ(r->fixedUpdates, c.expectedFixedSteps);
    EXPECT_EQ(r->updates, c.frames);
}

// With steps of 0.02 s, a 30 fps frame holds 1.67 steps and a 120 fps frame 0.42, so the remainder
// must carry over to reach 50. One frame of 0.1 s holds 5. The stalled frame of 1 s would hold 50,
// but a third of a second divided by 0.02 is 16.67, hence 16.
INSTANTIATE_TEST_SUITE_P(Rates, FixedCadence,
                         ::testing::Values(CadenceCase{60, 60, 50},    // one second
                                           CadenceCase{30, 30, 50},    // some frames take two steps
                                           CadenceCase{10, 1, 5},      // several steps in one frame
                                           CadenceCase{120, 120, 50},  // many frames take none
                                           CadenceCase{1, 1, 16}));    // a stall: catch-up stops at a third of a second

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheChildren) {
    struct DestroysParentInUpdate : Component {
        Ref<GameObject> victim;
        bool sawVictimAfterDestroy = false;
        void update() override {
            if (!victim) return;
            scene().destroy(*victim);
            sawVictimAfterDestroy = static_cast<bool>(victim);  // still there until the frame ends
        }
    };
    GameObject *parent = nullptr, *child = nullptr;
    DestroysParentInUpdate* killer = nullptr;
    Scene& s = rt.activate([&](Scene& s) {
        parent = &s.createObject("parent");
        parent->addComponent<Recorder>("parent");
        child = &s.createObject("child", &parent->transform());
        child->addComponent<Recorder>("child");
        killer = &s.createObject("killer").addComponent<DestroysParentInUpdate>();
        killer->victim = parent;
    });
    // Taken before the frame, because the raw pointers dangle once the objects are gone. Only the
    // Refs can be asked afterwards whether their targets still exist.
    Ref<GameObject> parentRef = parent, childRef = child;
    Ref<Recorder> childRecorder = child->getComponent<Recorder>();
    rt.frames(1);
    EXPECT_TRUE(killer->sawVictimAfterDestroy);
    EXPECT_TRUE(parentRef == nullptr);
    EXPECT_TRUE(childRef == nullptr);
    EXPECT_TRUE(childRecorder == nullptr);
    // Exactly one: the child goes with its parent and must not be destroyed a second time on its
    // own account.
    EXPECT_EQ(std::count(log.begin(), log.end(), "child.destroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "parent.destroy"), 1);
    EXPECT_EQ(s.find("child"), nullptr);
}

TEST_F(Lifecycle, RefOfADestroyedComponentIsNullEvenWhenItsSlotIsReused) {
    Scene& s = rt.activate([](Scene& s) { s.createObject("a").addComponent<Recorder>(); });
    Ref<Recorder> old = s.findObjectOfType<Recorder>();
    s.destroy(*old);
    rt.frames(1);
    EXPECT_TRUE(old == nullptr);
    for (int i = 0; i < 10; ++i) s.createObject("b").addComponent<Recorder>();  // reuse freed slots
    // A new Recorder may now sit where the old one was. The Ref must tell them apart rather than
    // trust the address, or it would come alive again with a stranger behind it.
    EXPECT_TRUE(old == nullptr);
    EXPECT_FALSE(static_cast<bool>(old));
}

TEST_F(Lifecycle, InactiveObjectsRunNoHooksAndAreSkippedBySearches) {
    GameObject* obj = nullptr;
    Scene& s = rt.activate([&](Scene& s) {
        obj = &s.createObject("sleeper");
        obj->setTag("Sleepy");
        obj->addComponent<Recorder>("sleeper");
        // Switched off while the scene is still being built, before activation could call awake.
        obj->setActive(false);
    });
    rt.frames(3);
    EXPECT_TRUE(log.empty()) << "an inactive object is not even created";
    EXPECT_EQ(s.findObjectOfType<Recorder>(), nullptr);
    // Passing true includes inactive objects, which shows that the null above came from filtering
    // and not from a missing component.
    EXPECT_NE(s.findObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(s.findWithTag("Sleepy"), nullptr);
    EXPECT_EQ(s.find("sleeper"), nullptr);

    obj->setActive(true);
    rt.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"sleeper.awake", "sleeper.start", "sleeper.fixed", "sleeper.update"}));
    auto* r = obj->getComponent<Recorder>();
    // Deactivation keeps the component alive, so r stays valid. The count taken here must be
    // unchanged after the two idle frames.
    const int updates = r->updates;
    obj->setActive(false);
    rt.frames(2);
    EXPECT_EQ(r->updates, updates) << "deactivation stops the frame hooks at once";
}

TEST(TransformTest, ParentingKeepsTheWorldPoseOrTheLocalOne) {
    TestRuntime rt;
    Scene& s = rt.activate([](Scene&) {});
    GameObject& parent = s.createObject("p");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& a = s.createObject("a");
    a.transform().setPosition({10, 0, 5});
    // Passing true keeps the world pose, so the local values are worked out backwards. The offset
    // (0,0,5) is turned back by 90 degrees and halved, giving local (-2.5,0,0), and a world scale
    // of 1 under a parent of 2 becomes 0.5.
    a.transform().setParent(&parent.transform(), true);
    EXPECT_NEAR(glm::distance(a.transform().position(), glm::vec3(10, 0, 5)), 0, 1e-4);
    EXPECT_NEAR(a.transform().localScale().x, 0.5f, 1e-5);

    GameObject& b = s.createObject("b");
    b.transform().setLocalPosition({0, 0, 1});
    // Passing false keeps the local values instead, so the object jumps in the world and takes on
    // the parent's turn.
    b.transform().setParent(&parent.transform(), false);
    // Local (0,0,1) scaled by 2 and turned 90 degrees about y points along +x.
    EXPECT_NEAR(glm::distance(b.transform().position(), glm::vec3(12, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(b.transform().eulerAngles().y, 90, 1e-3);
}

TEST(TransformTest, TheChangeCountGrowsWithEveryMoveOfTheObjectOrAnythingAboveIt) {
    TestRuntime rt;
    Scene& s = rt.activate([](Scene&) {});
    Transform& grand = s.createObject("g").transform();
    Transform& parent = s.createObject("p").transform();
    Transform& child = s.createObject("c").transform();
    Transform& other = s.createObject("o").transform();
    parent.setParent(&grand, false);
    child.setParent(&parent, false);
    child.setLocalPosition({0, 0, 1});
    (void)child.position();
    // Each step moves something; the second and third move a transform that is still dirty.
    const std::function<void()> moves[] = {
        [&] { grand.setPosition({1, 0, 0}); },
        [&] { grand.setPosition({2, 0, 0}); },
        [&] { parent.setLocalEulerAngles({0, 90, 0}); },
        [&] { child.setLocalScale({2, 2, 2}); },
        [&] { child.setParent(&other, false); },
        [&] { other.setPosition({0, 3, 0}); },
    };
    uint64_t seen = child.changeCount();
    for (size_t i = 0; i < std::size(moves); ++i) {
        moves[i]();
        EXPECT_GT(child.changeCount(), seen) << "move " << i;
        seen = child.changeCount();
        if (i == 2) {
            // The grandparent stands at x = 2 and the parent's quarter turn sends the child's
            // (0,0,1) to (1,0,0), which makes (3,0,0). Had the second move been lost because the
            // chain was already dirty, the result would be (2,0,0).
            EXPECT_NEAR(glm::distance(child.position(), glm::vec3(3, 0, 0)), 0, 1e-4) << "both moves of the grandparent show";
        }
    }
    // The child kept its local (0,0,1) when it changed parents, so it sits at (0,3,0) plus that.
    // Its own scale of 2 does not move it.
    EXPECT_NEAR(glm::distance(child.position(), glm::vec3(0, 3, 1)), 0, 1e-4);
    const uint64_t still = grand.changeCount();
    child.setLocalPosition({5, 0, 0});
    EXPECT_EQ(grand.changeCount(), still) << "a child's move is not its parent's";
}

TEST(TransformTest, EulerAnglesAreReportedBetweenZeroAnd360) {
    const struct {
        glm::vec3 in, out;
    } cases[] = {
        {{0, -90, 0}, {0, 270, 0}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, 450, 0}, {0, 90, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{0, 0, -1}, {0, 0, 359}},
    };
    for (const auto& c : cases) {
        // Whole turns are lost on the way through the rotation and back: -90 returns as 270 and
        // 450 as 90. The case with three different angles would also show a mismatch in axis order
        // between the two functions.
        const glm::vec3 e = Transform::toEuler(Transform::fromEuler(c.in));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(e[i], c.out[i], 1e-2) << "axis " << i << " of " << c.in.x << "," << c.in.y << "," << c.in.z;
    }
}

TEST(TransformTest, TurningAboutYSendsForwardTowardsRight) {
    TestRuntime rt;
    Scene& s = rt.activate([](Scene&) {});
    Transform& t = s.createObject("t").transform();
    t.setEulerAngles({0, 90, 0});
    EXPECT_NEAR(glm::distance(t.forward(), glm::vec3(1, 0, 0)), 0, 1e-5);
    // The target lies straight along -z from the object, so facing it takes half a turn about y,
    // whatever the earlier angle.
    t.lookAt(t.position() + glm::vec3(0, 0, -5));
    EXPECT_NEAR(t.eulerAngles().y, 180, 1e-3);
}

namespace {

// Timed destroys asked for out of order: each goes on the first frame at or
// after its time, and those due in one frame go in the order they were asked for.
TEST_F(Lifecycle, TimedDestroysGoWhenDueInTheOrderAskedFor) {
    std::map<std::string, GameObject*> objects;
    Scene& scene = rt.activate([&](Scene& s) {
        for (const char* name : {"late", "early", "middle", "twinA", "twinB", "gone"})
            objects[name] = &s.createObject(name), objects[name]->addComponent<Recorder>(name);
    });
    rt.frames(1, 0.1f);
    // Drops the creation and first frame entries, so that only destroys remain to be compared. The
    // delays below count from this moment.
    log.clear();
    scene.destroy(*objects["late"], 0.55f);
    scene.destroy(*objects["early"], 0.15f);
    scene.destroy(*objects["middle"], 0.35f);
    scene.destroy(*objects["twinB"], 0.32f);  // both due on the frame of 0.4 s, B asked for first
    scene.destroy(*objects["twinA"], 0.31f);
    scene.destroy(*objects["gone"], 0.2f);
    scene.destroy(*objects["gone"]);  // destroyed at once meanwhile: its timed destroy comes to nothing
    std::vector<std::vector<std::string>> perFrame;
    for (int f = 0; f < 6; ++f) {
        rt.frames(1, 0.1f);
        // Each frame gets its own list, empty when nothing was due, so the comparison pins the
        // frame of every destroy as well as the order.
        perFrame.push_back(log);
        log.clear();
    }
    // The frames end 0.1 to 0.6 s after the requests. The delay 0.15 falls due at 0.2, the second
    // frame; 0.35, 0.32 and 0.31 all at 0.4, the fourth, in request order and not by time; 0.55 at
    // 0.6, the sixth.
    const std::vector<std::vector<std::string>> expected = {
        {"gone.destroy"}, {"early.destroy"}, {}, {"middle.destroy", "twinB.destroy", "twinA.destroy"}, {}, {"late.destroy"}};
    EXPECT_EQ(perFrame, expected);
}

}  // namespace
