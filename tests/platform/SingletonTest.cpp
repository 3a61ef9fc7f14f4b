// The per-scene singleton rule, across a scene reload.
#include <gtest/gtest.h>

#include "scene/Singleton.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TestRuntime;

namespace {

// Each Manager offers itself to makeSingleton() in awake(), so the one created first takes the
// static reference and the other's object is removed. That reference outlives the runtime of a
// test, so each test clears it before activating a scene.
struct Manager : Component {
    static inline Ref<Manager> intance;
    void awake() override { makeSingleton(*this, intance); }
};

void twoManagers(Scene& s) {
    s.createObject("first").addComponent<Manager>();
    s.createObject("second").addComponent<Manager>();
}

}  // namespace

TEST(Singleton, TheFirstInstanceWinsAndTheNewcomersObjectGoes) {
    TestRuntime rt;
    Manager::intance = nullptr;
    Scene& s = rt.activate(twoManagers);
    rt.frames(1);
    ASSERT_TRUE(Manager::intance);
    EXPECT_EQ(Manager::intance->gameObject().name(), "first");
    EXPECT_EQ(s.find("second"), nullptr);
    EXPECT_EQ(s.findObjectsOfType<Manager>().size(), 1u);
}

TEST(Singleton, AnInstanceDestroyedWithItsSceneDoesNotBlockTheNextScenes) {
    TestRuntime rt;
    Manager::intance = nullptr;
    rt.activate(twoManagers, "level", 1);
    // The first scene's Manager still holds the reference when this load begins; it must count as
    // gone, or the new managers would both be turned away.
    Scene& reloaded = rt.activate(twoManagers, "level", 1);
    rt.frames(1);
    ASSERT_TRUE(Manager::intance);
    EXPECT_EQ(&Manager::intance->scene(), &reloaded);
    EXPECT_EQ(reloaded.findObjectsOfType<Manager>().size(), 1u);
}
