// Pools of template copies: a copy destroyed goes back and is handed out
// again as the template made it, with its hooks run afresh; a dry pool grows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/PrefabPool.h"
#include "support/TempAssets.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// Drives a prefab pool through a running test runtime and checks what take() hands out before and
// after copies are destroyed. The Probe component appends each hook call to the shared gEvents
// list, so a test clears the list at a chosen moment and compares the exact order of what follows.
// The fixture writes two templates to a temporary asset folder and activates an empty scene for
// them. Tests look at the pool's counts only after a frame has run, so destroying and stepping a
// frame go together.
std::vector<std::string> gEvents;

class Probe : public Component {
public:
    std::string label;
    int lives = 0;  // running state the hooks set again
    void awake() override { gEvents.push_back(label + ".awake"); }
    void start() override {
        lives = 1;
        gEvents.push_back(label + ".start");
    }
    void update() override { gEvents.push_back(label + ".update"); }
    void onDestroy() override { gEvents.push_back(label + ".destroy"); }
    // Only label is a template field. The template cannot set lives, so a reused copy reads 1
    // there only if start() ran again.
    static void fields(FieldList<Probe>& f) { f("label", &Probe::label); }
};

class PoolTest : public ::testing::Test {
protected:
    // Members are already built here, so the runtime exists before the templates are written; they
    // are loaded only when poolOf() asks for them. Thing has a component on its root, a moved and
    // scaled Part and an inactive Off without components; Marks has components on its children
    // only.
    PoolTest() {
        assets.write("prefabs/Thing.json", R"({"name": "Thing", "tag": "Car", "components": [{"type": "Probe", "label": "thing"}],
            "children": [{"name": "Part", "position": [0, 1, 0], "scale": [1, 2, 1], "components": [{"type": "Probe", "label": "part"}]},
                         {"name": "Off", "active": false}]})");
        assets.write("prefabs/Marks.json", R"({"name": "Marks", "children": [
            {"name": "L", "components": [{"type": "Probe", "label": "l"}]}, {"name": "R", "components": [{"type": "Probe", "label": "r"}]}]})");
        scene = &test.activate([](Scene&) {});
        gEvents.clear();
    }
    PrefabPool& poolOf(const char* name) { return pool(*scene, test.runtime().loader().prefab(name)); }
    void destroyAndFinishFrame(GameObject& o) {
        scene->destroy(o);
        test.frames(1);
    }

    // Declared before the runtime because members are built in this order and the runtime takes
    // assets.root(); destruction runs in reverse, so the folder outlives the runtime.
    testing_support::TempAssets assets{"pool"};
    testing_support::TestRuntime test{[](ComponentRegistry& r) { r.add<Probe>("Probe"); }, assets.root()};
    Scene* scene = nullptr;
};

TEST_F(PoolTest, ADestroyedCopyIsHandedOutAgainWithItsHooksRunAfreshAndOldRefsNull) {
    PrefabPool& things = poolOf("Thing");
    GameObject* first = things.take(glm::vec3(5, 0, 0));
    ASSERT_NE(first, nullptr);
    // The object is reused at the same address, so a raw pointer cannot show that the first life
    // ended. The refs must turn null even though the pool keeps the memory.
    const Ref<GameObject> oldObject(first);
    const Ref<Probe> oldProbe(first->getComponent<Probe>());
    test.frames(1);
    destroyAndFinishFrame(*first);
    EXPECT_FALSE(oldObject) << "a copy handed back is gone for everyone who held it";
    EXPECT_FALSE(oldProbe);
    EXPECT_EQ(scene->find("Thing"), nullptr) << "a waiting copy is not found";
    EXPECT_EQ(things.idle(), 1u);

    // Cleared before take(), so hooks count whether they run inside it or in the following frame.
    // The expected list runs each phase over the root and then the child.
    gEvents.clear();
    GameObject* second = things.take(glm::vec3(-3, 0, 0));
    EXPECT_EQ(second, first) << "the same objects, reused";
    EXPECT_EQ(things.size(), 1u);
    test.frames(1);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"thing.awake", "part.awake", "thing.start", "part.start", "thing.update",
                                                 "part.update"}));
    EXPECT_EQ(second->transform().position(), glm::vec3(-3, 0, 0));
}

TEST_F(PoolTest, AReusedCopyStartsAsTheTemplateMadeIt) {
    PrefabPool& things = poolOf("Thing");
    GameObject* copy = things.take();
    test.frames(1);
    GameObject& part = copy->transform().find("Part")->gameObject();
    GameObject& off = copy->transform().find("Off")->gameObject();
    // A life that changes everything the pool puts back.
    part.transform().setLocalPosition({9, 9, 9});
    part.transform().setLocalScale({3, 3, 3});
    part.getComponent<Probe>()->setEnabled(false);
    part.setLayer(7);
    off.setActive(true);
    copy->setTag("Untagged");
    // Part now sits one level too deep, so the later find("Part") from the root fails unless the
    // pool restores the parent as well as the values.
    part.transform().setParent(&off.transform());
    part.getComponent<Probe>()->lives = 5;
    destroyAndFinishFrame(*copy);

    GameObject* again = things.take();
    // Without the same object, every check below would pass on a newly made copy and prove nothing
    // about reuse.
    ASSERT_EQ(again, copy);
    test.frames(1);
    Transform* p = again->transform().find("Part");
    ASSERT_NE(p, nullptr) << "the part is back under its parent";
    EXPECT_EQ(p->localPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(p->localScale(), glm::vec3(1, 2, 1));
    EXPECT_EQ(p->gameObject().layer(), 0);
    EXPECT_TRUE(p->gameObject().getComponent<Probe>()->enabled());
    EXPECT_EQ(p->gameObject().getComponent<Probe>()->lives, 1) << "its first-frame hook ran again";
    EXPECT_FALSE(again->transform().find("Off")->gameObject().activeSelf());
    EXPECT_EQ(again->tag(), "Car");
}

TEST_F(PoolTest, ADryPoolGrowsByWhatItHoldsAndReserveMakesCopiesUpFront) {
    PrefabPool& things = poolOf("Thing");
    things.reserve(2);
    EXPECT_EQ(things.size(), 2u);
    EXPECT_EQ(things.idle(), 2u);
    EXPECT_TRUE(gEvents.empty()) << "waiting copies run no hooks";
    GameObject* a = things.take();
    GameObject* b = things.take();
    EXPECT_EQ(things.idle(), 0u);
    // Both reserved copies are out, so this take adds as many as the pool holds: 2 + 2 = 4, of
    // which three are out and one waits.
    GameObject* c = things.take();
    EXPECT_EQ(things.size(), 4u) << "dry: doubled in one go";
    EXPECT_EQ(things.idle(), 1u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
}

// A template whose root has no component (two decals under one object): the
// copy is back once both parts are destroyed.
TEST_F(PoolTest, ACopyIsBackOnceEveryPartWithComponentsIsDestroyed) {
    PrefabPool& marks = poolOf("Marks");
    GameObject* copy = marks.take();
    test.frames(1);
    GameObject& left = copy->transform().find("L")->gameObject();
    GameObject& right = copy->transform().find("R")->gameObject();
    // One of two parts is gone: the copy is still in use, with only the left part inactive.
    destroyAndFinishFrame(left);
    EXPECT_EQ(marks.idle(), 0u);
    EXPECT_FALSE(left.activeInHierarchy());
    EXPECT_TRUE(copy->activeInHierarchy());
    destroyAndFinishFrame(right);
    EXPECT_EQ(marks.idle(), 1u);
    EXPECT_EQ(scene->find("Marks"), nullptr);
    GameObject* again = marks.take();
    EXPECT_EQ(again, copy);
    EXPECT_TRUE(again->transform().find("L")->gameObject().activeInHierarchy());
}

TEST_F(PoolTest, ACopyThatLostAComponentIsNotHandedOutAgain) {
    PrefabPool& things = poolOf("Thing");
    GameObject* copy = things.take();
    test.frames(1);
    // Only the component goes, not its object. The copy no longer matches its template, so the
    // pool drops it on destruction and the size falls from 1 to 0.
    scene->destroy(*copy->getComponent<Probe>());
    test.frames(1);
    destroyAndFinishFrame(*copy);
    EXPECT_EQ(things.size(), 0u);
    GameObject* fresh = things.take();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->getComponent<Probe>(), nullptr);
    EXPECT_EQ(things.size(), 1u);
}

// A reused copy runs its frame hooks after objects made before its reuse, as a fresh copy would.
TEST_F(PoolTest, AReusedCopyRunsItsHooksAfterObjectsMadeBeforeIt) {
    PrefabPool& things = poolOf("Thing");
    GameObject* first = things.take();
    test.frames(1);
    destroyAndFinishFrame(*first);
    // Made while the copy waits in the pool, so it is older than the copy's second life though
    // younger than its first.
    scene->createObject("Later").addComponent<Probe>().label = "later";
    test.frames(1);
    things.take();
    test.frames(1);
    // The frame before this one absorbed the awake and start hooks, leaving only updates to
    // compare.
    gEvents.clear();
    test.frames(1);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"later.update", "thing.update", "part.update"}));
}

}  // namespace
