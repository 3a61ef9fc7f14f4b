// Frame passes visit only the components whose type writes the hook, in
// creation order, and only while they are started, enabled and active.
#include <gtest/gtest.h>

#include "scene/Registry.h"
#include "scene/Scene.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TestRuntime;

namespace {

// Records which frame hooks run, and in what order, by letting each component append a letter to
// one shared string. The fixture points gTrace at its own string before a test body runs, and
// frame() clears it, runs one frame and returns what was written. The tests build objects, change
// their state between frames and compare the letters.
std::string* gTrace = nullptr;

struct Quiet : Component {};
struct Ticks : Component {
    char mark = 'T';
    void update() override { *gTrace += mark; }
};
// Writes no hook itself: the base's frame hook still runs.
struct TicksToo : Ticks {};
struct Late : Component {
    void lateUpdate() override { *gTrace += 'L'; }
};
// Its override is private, so outside code cannot name it to check whether it is written.
// Reporting it as written costs at most an empty visit; reporting it as absent would silently drop
// the hook.
struct HiddenHook : Component {
private:
    void update() override { *gTrace += 'H'; }
};

static_assert(Component::frameHooksOf<Quiet>() == 0);
static_assert(Component::frameHooksOf<Ticks>() == kUpdateHook);
static_assert(Component::frameHooksOf<TicksToo>() == kUpdateHook);
static_assert(Component::frameHooksOf<Late>() == kLateUpdateHook);
// Tests one bit with & where the others use ==, so further bits may be set as well.
static_assert(Component::frameHooksOf<HiddenHook>() & kUpdateHook, "a hook that cannot be named counts as written");

class HookDispatch : public ::testing::Test {
protected:
    void SetUp() override { gTrace = &trace; }
    void TearDown() override { gTrace = nullptr; }
    std::string frame() {
        trace.clear();
        rt.frames(1);
        return trace;
    }
    // Declared before rt, so it is destroyed after the runtime whose components write to it.
    std::string trace;
    TestRuntime rt{[](ComponentRegistry& r) { r.add<TicksToo>("TicksToo"); }};
};

}  // namespace

TEST_F(HookDispatch, EveryWrittenHookRunsInCreationOrderHoweverTheComponentWasMade) {
    Scene& s = rt.activate([&](Scene& s) {
        s.createObject("a").addComponent<Ticks>().mark = 'a';
        s.createObject("q").addComponent<Quiet>();
        s.createObject("l").addComponent<Late>();
        s.createObject("h").addComponent<HiddenHook>();
        // Takes the path of a component made by its registered type name: created through the
        // registry, then attached, with no static type known at the call. The cast is needed to
        // reach mark.
        auto& fromFile = s.createObject("f").attach(rt.registry().create(*rt.registry().find("TicksToo")));
        static_cast<TicksToo&>(fromFile).mark = 'f';
        s.createObject("b").addComponent<TicksToo>().mark = 'b';
    });
    // The four updates come in creation order, a, h, f, b. The Late object was made third, yet its
    // L comes last because lateUpdate is a separate pass after the updates.
    EXPECT_EQ(frame(), "aHfbL");
    EXPECT_EQ(s.findByPath("f")->components().front()->frameHooks(), kUpdateHook) << "the registry knows the type's hooks";
}

TEST_F(HookDispatch, APassSkipsWhatIsDisabledInactiveOrBeingDestroyedAndTakesItBackAtOnce) {
    Scene& s = rt.activate([&](Scene& s) {
        GameObject& parent = s.createObject("parent");
        s.createObject("child", &parent.transform()).addComponent<Ticks>().mark = 'c';
        s.createObject("x").addComponent<Ticks>().mark = 'x';
        s.createObject("y").addComponent<Ticks>().mark = 'y';
    });
    auto& child = *s.findByPath("parent/child")->getComponent<Ticks>();
    auto& x = *s.findByPath("x")->getComponent<Ticks>();
    EXPECT_EQ(frame(), "cxy");
    s.findByPath("parent")->setActive(false);
    EXPECT_FALSE(child.runsHooks()) << "the parent's activation reaches the child's components";
    x.setEnabled(false);
    EXPECT_EQ(frame(), "y");
    s.findByPath("parent")->setActive(true);
    x.setEnabled(true);
    // Both return to their old places, so switching off and on must not move a component to the
    // end of the order.
    EXPECT_EQ(frame(), "cxy");
    s.destroy(*s.findByPath("y"));
    EXPECT_EQ(frame(), "cx") << "a destroyed object's hooks stop in the frame it is destroyed";
    EXPECT_EQ(frame(), "cx");
}
