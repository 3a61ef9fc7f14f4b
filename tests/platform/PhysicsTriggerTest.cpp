// Trigger and collision hooks: who gets them, when, and what happens when a
// collider leaves the simulation while it is inside a volume.
#include <gtest/gtest.h>

#include "physics/CharacterController.h"
#include "support/PhysicsScene.h"

using namespace engine;
using namespace testing_support;

namespace {

// A visitor box (size 1) crosses a volume box (size 2) along x, 0.25 per step
// from x = -3.1: the two overlap in steps 7 to 18.
constexpr int kOverlapSteps = 12;
// Carries the visitor to -3.1 + 26 x 0.25 = 3.4. Contact needs the centre within 1.5 of the
// volume's: step 7 brings it to -1.35, step 18 to 1.4, and step 19, at 1.65, is clear again,
// leaving time for the exit and for any stray report after it.
constexpr int kCrossingSteps = 26;

// A pairing of volume and visitor, each a trigger or solid and with or without a body, and whether
// their hooks should run at all.
struct CrossingCase {
    const char* name;
    bool volumeTrigger;
    Body volumeBody;
    bool visitorTrigger;
    Body visitorBody;
    bool bodyOnParent;  // the visitor's body sits on a parent object, its collider on a child
    // When false, no enter, stay or exit may appear on either side.
    bool reports;
};

void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }

class Crossing : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(Crossing, EnterOnceStayEveryStepExitOnceOnBothSidesOrNothing) {
    const CrossingCase c = GetParam();
    // Declared ahead of the runtime and so destroyed after it, because the logging components
    // write to it for as long as they live.
    std::vector<std::string> log;
    PhysicsRuntime rt;
    rt.activate([&](Scene& s) {
        makeBox(s, "volume", {0, 0, 0}, glm::vec3(2), c.volumeTrigger, c.volumeBody).addComponent<HookLog>(log);
        // The mover is the object that is driven along x, the visitor the one with the collider.
        // They differ only when the body sits on a parent.
        GameObject* mover;
        GameObject* visitor;
        if (c.bodyOnParent) {
            mover = &s.createObject("carrier");
            mover->transform().setPosition({-3.1f, 0, 0});
            auto& rb = mover->addComponent<Rigidbody>();
            rb.setKinematic(c.visitorBody == Body::Kinematic);
            rb.setUseGravity(false);
            mover->addComponent<HookLog>(log);
            // The child has no body of its own and sits at the carrier's origin, so it follows the
            // same course as a visitor without a parent.
            visitor = &makeBox(s, "visitor", {0, 0, 0}, glm::vec3(1), c.visitorTrigger, Body::None, &mover->transform());
        } else {
            visitor = mover = &makeBox(s, "visitor", {-3.1f, 0, 0}, glm::vec3(1), c.visitorTrigger, c.visitorBody);
        }
        visitor->addComponent<HookLog>(log);
        // A dynamic body is driven by its velocity, 0.25 per fixed step; the others are moved
        // through their transform. Both cover the same distance per step, which lets one set of
        // expected counts serve all cases.
        if (c.visitorBody == Body::Dynamic)
            mover->getComponent<Rigidbody>()->setVelocity({0.25f / Time::kFixedDeltaTime, 0, 0});
        else
            mover->addComponent<StepMover>().perStep = {0.25f, 0, 0};
    });
    rt.steps(kCrossingSteps);

    const long expected = c.reports ? 1 : 0;
    // The hooks have to be even-handed, so the same counts are asked of both objects with the
    // names exchanged.
    for (const std::string side : {"volume", "visitor"}) {
        const std::string other = side == "volume" ? "visitor" : "volume";
        EXPECT_EQ(countOf(log, side + " enter " + other), expected) << side;
        // Twelve stays for the twelve steps of overlap, so the step that enters also reports a
        // stay.
        EXPECT_EQ(countOf(log, side + " stay " + other), c.reports ? kOverlapSteps : 0) << side;
        EXPECT_EQ(countOf(log, side + " exit " + other), expected) << side;
        // Zero in every case, including the solid pair: a kinematic body passing through a static
        // solid is no collision.
        EXPECT_EQ(countOf(log, side + " collide " + other), 0) << side;
    }
    if (c.bodyOnParent) {
        EXPECT_EQ(countOf(log, "carrier stay volume"), c.reports ? kOverlapSteps : 0) << "the body's object hears its parts";
    }
    if (c.reports) {
        // Position of an entry's first appearance. A missing entry would give the log's size, but
        // the cases that get here have been counted above.
        auto at = [&](const std::string& e) { return std::find(log.begin(), log.end(), e) - log.begin(); };
        EXPECT_LT(at("volume enter visitor"), at("volume stay visitor"));
        EXPECT_LT(at("volume stay visitor"), at("volume exit visitor"));
    }
}

// Two things are needed for a report: at least one side is a trigger and at least one side has a
// body. It does not matter which side has which, or which one moves: in the last case the moving
// static trigger reports because the volume it passes has the body. Two triggers without bodies, a
// static solid in a static trigger, and two solids each lack one of the two.
INSTANTIATE_TEST_SUITE_P(
    Rules, Crossing,
    ::testing::Values(CrossingCase{"KinematicBodyThroughStaticTrigger", true, Body::None, false, Body::Kinematic, false, true},
                      CrossingCase{"DynamicBodyThroughStaticTrigger", true, Body::None, false, Body::Dynamic, false, true},
                      CrossingCase{"TriggerOnABodyThroughStaticSolid", false, Body::None, true, Body::Kinematic, false, true},
                      CrossingCase{"TriggerAgainstTriggerOneWithABody", true, Body::None, true, Body::Kinematic, false, true},
                      CrossingCase{"ColliderOnAChildOfTheBody", true, Body::None, false, Body::Kinematic, true, true},
                      CrossingCase{"TriggerAgainstTriggerWithoutBodies", true, Body::None, true, Body::None, false, false},
                      CrossingCase{"StaticSolidMovedThroughStaticTrigger", true, Body::None, false, Body::None, false, false},
                      CrossingCase{"KinematicThroughStaticSolidIsNoCollision", false, Body::None, false, Body::Kinematic, false, false},
                      CrossingCase{"TriggersOnTwoBodies", true, Body::Kinematic, true, Body::Kinematic, false, true},
                      CrossingCase{"StaticTriggerMovedPastAKinematicBody", false, Body::Kinematic, true, Body::None, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A kinematic visitor standing inside a static trigger volume.
class InsideVolume : public ::testing::Test {
protected:
    // Ends with the pair overlapping and the log empty, so each test reads just the events that it
    // causes itself.
    void SetUp() override {
        scene = &rt.activate([&](Scene& s) {
            makeBox(s, "volume", {0, 0, 0}, glm::vec3(2), true).addComponent<HookLog>(log);
            visitor = &makeBox(s, "visitor", {0, 0, 0}, glm::vec3(1), false, Body::Kinematic);
            visitor->addComponent<HookLog>(log);
        });
        rt.steps(3);
        // A fatal failure in SetUp keeps the test body from running, so no test starts from a
        // visitor that never entered.
        ASSERT_EQ(countOf(log, "volume enter visitor"), 1);
        log.clear();
    }
    std::vector<std::string> log;
    PhysicsRuntime rt;
    Scene* scene = nullptr;
    GameObject* visitor = nullptr;
};

TEST_F(InsideVolume, DeactivatingTheVisitorDeliversExitOnceAtOnceAndReactivatingEntersAgain) {
    visitor->setActive(false);
    // Compared before any step runs: the exit comes from within setActive. The visitor's own hook
    // is missing because its object is already inactive.
    EXPECT_EQ(log, std::vector<std::string>{"volume exit visitor"}) << "at once, and only to the side that still runs hooks";
    rt.steps(5);
    // The steps that follow must not find the lost pair again and report a second exit.
    EXPECT_EQ(log.size(), 1u);
    visitor->setActive(true);
    // Being placed inside counts as entering: the visitor has not moved, yet one step reports the
    // pair to both sides.
    rt.steps(1);
    EXPECT_EQ(countOf(log, "volume enter visitor"), 1);
    EXPECT_EQ(countOf(log, "visitor enter volume"), 1);
}

TEST_F(InsideVolume, DisablingOnlyTheColliderTellsBothSides) {
    visitor->getComponent<BoxCollider>()->setEnabled(false);
    // Again without a step in between; disabling the collider reports the exit itself.
    EXPECT_EQ(countOf(log, "volume exit visitor"), 1);
    EXPECT_EQ(countOf(log, "visitor exit volume"), 1) << "the visitor's object is still active";
    rt.steps(3);
    // The two exits are all there is: no stay and no repeat while the collider is off.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(InsideVolume, DestroyingTheVisitorDeliversExitOnceAndNothingAfter) {
    // Reads as null once the object is gone, whereas the fixture's plain pointer is left dangling
    // and must not be used after the step.
    Ref<GameObject> gone = visitor;
    scene->destroy(*visitor);
    rt.steps(1);  // the step still sees it; the end of the frame destroys it
    EXPECT_TRUE(gone == nullptr);
    EXPECT_EQ(countOf(log, "volume exit visitor"), 1);
    EXPECT_EQ(countOf(log, "visitor exit volume"), 0) << "no hook reaches an object being destroyed";
    // Taken after the destroying step, as that step still saw the pair and may have logged a stay.
    // From here on the log must not grow.
    const size_t before = log.size();
    rt.steps(3);
    EXPECT_EQ(log.size(), before);
    // Just the volume is left in the world, so the visitor's collider has been taken out and not
    // merely silenced.
    EXPECT_EQ(physics(*scene->find("volume")->getComponent<BoxCollider>()).colliderCount(), 1u);
}

TEST_F(InsideVolume, DestroyingTheVolumeFromItsOwnEnterHookIsSafe) {
    // Asks for its own object's destruction while the trigger hooks are being handed out, the
    // moment at which a pair could be lost or reported twice.
    struct DestroysOnEnter : Component {
        void onTriggerEnter(Collider&) override { scene().destroy(gameObject()); }
    };
    // Surrounds the visitor from the start, so its enter hook runs in the first of the steps
    // below.
    GameObject& other = makeBox(*scene, "second", {0, 0, 0}, glm::vec3(2), true);
    other.addComponent<DestroysOnEnter>();
    rt.steps(3);
    EXPECT_EQ(scene->find("second"), nullptr);
    EXPECT_EQ(countOf(log, "visitor enter second"), 1);
    // Entered once and left once: the visitor hears the whole story even though the other side
    // asked to go during the enter.
    EXPECT_EQ(countOf(log, "visitor exit second"), 1);
}

TEST(TriggerSwitch, AColliderSwitchedFromTriggerToSolidExitsAndThenCollides) {
    std::vector<std::string> log;
    PhysicsRuntime rt;
    GameObject* crate = nullptr;
    rt.activate([&](Scene& s) {
        makeBox(s, "ground", {0, -1, 0}, {20, 2, 20}, false).addComponent<HookLog>(log);
        // The crate's lower face is at 0.25 - 0.5 = -0.25, already inside the ground, whose upper
        // face is at 0. So the pair overlaps before anything falls.
        crate = &makeBox(s, "crate", {0, 0.25f, 0}, glm::vec3(1), true, Body::Dynamic);
        crate->getComponent<Rigidbody>()->setUseGravity(true);
        crate->addComponent<HookLog>(log);
    });
    rt.steps(2);
    EXPECT_EQ(countOf(log, "ground enter crate"), 1) << "a trigger on a body sinks into the ground and reports it";
    EXPECT_EQ(countOf(log, "crate collide ground"), 0);
    // Drops the enter and stay entries of the trigger phase, so the counts below belong to the
    // switch and what follows.
    log.clear();
    crate->getComponent<BoxCollider>()->setTrigger(false);
    // Long enough to settle: the overlap has to end as a trigger pair, begin as a contact, and be
    // pushed apart.
    rt.steps(30);
    EXPECT_EQ(countOf(log, "ground exit crate"), 1);
    EXPECT_EQ(countOf(log, "crate exit ground"), 1);
    EXPECT_EQ(countOf(log, "crate collide ground"), 1);
    EXPECT_EQ(countOf(log, "ground collide crate"), 1);
    // Stays belong to trigger pairs; a solid crate resting on the ground must not go on producing
    // them.
    EXPECT_EQ(countOf(log, "ground stay crate"), 0);
    // At rest the centre is at 0.5. It started at 0.25 and sank further, so more than 0.4 means it
    // was really lifted.
    EXPECT_GT(crate->transform().position().y, 0.4f) << "the solid crate is pushed out of the ground";
}

TEST(Collisions, ADynamicBoxFallingOnTheGroundCollidesOnceWithTheNormalTowardsIt) {
    // Stores the collisions by value, so they can be looked at after the hook has returned and the
    // steps are over.
    struct Keeps : Component {
        std::vector<Collision> got;
        void onCollisionEnter(const Collision& c) override { got.push_back(c); }
    };
    PhysicsRuntime rt;
    Keeps* keeps = nullptr;
    rt.activate([&](Scene& s) {
        makeBox(s, "ground", {0, -1, 0}, {20, 2, 20}, false);
        GameObject& box = makeBox(s, "box", {0, 2, 0}, glm::vec3(1), false, Body::Dynamic);
        box.getComponent<Rigidbody>()->setUseGravity(true);
        keeps = &box.addComponent<Keeps>();
    });
    rt.steps(150);
    // Exactly one after 150 steps: lying on the ground is not a new collision. It also guards the
    // access to the first entry.
    ASSERT_EQ(keeps->got.size(), 1u);
    const Collision& c = keeps->got[0];
    EXPECT_TRUE(c.compareTag("Untagged"));
    EXPECT_EQ(c.gameObject().name(), "ground");
    // The other side's body, null because the ground has none.
    EXPECT_EQ(c.rigidbody, nullptr);
    // Upwards, from the ground towards the box that received the hook.
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(c.point.y, 0.0f, 0.06f) << "at the surface, give or take half a step of the fall";
    // The speed of the other object as seen from the box. The box falls 1.5 units before contact,
    // so the resting ground approaches it with a positive y.
    EXPECT_GT(c.relativeVelocity.y, 3.0f) << "the ground comes up at the falling box";
    EXPECT_NEAR(keeps->transform().position().y, 0.5f, 0.05f);
}

TEST(TriggerOrder, LeavingOneVolumeIsReportedBeforeEnteringTheNext) {
    std::vector<std::string> log;
    PhysicsRuntime rt;
    GameObject* visitor = nullptr;
    rt.activate([&](Scene& s) {
        makeBox(s, "first", {0, 0, 0}, glm::vec3(2), true);
        makeBox(s, "second", {4, 0, 0}, glm::vec3(2), true);
        visitor = &makeBox(s, "visitor", {0, 0, 0}, glm::vec3(1), false, Body::Kinematic);
        visitor->addComponent<HookLog>(log);
    });
    rt.steps(2);
    // One jump from the middle of the first volume (x -1 to 1) to the middle of the second (x 3 to
    // 5), so that exit and enter fall into the same step.
    visitor->transform().setPosition({4, 0, 0});
    log.clear();
    rt.steps(1);
    // The whole log is compared, so both order and absence count: the exit comes first, the enter
    // brings its stay in the same step, and the first volume gives no further stay.
    EXPECT_EQ(log, (std::vector<std::string>{"visitor exit first", "visitor enter second", "visitor stay second"}));
}

TEST(CharacterTriggers, ACharacterControllerCountsAsABodyForTriggers) {
    std::vector<std::string> log;
    PhysicsRuntime rt;
    CharacterController* walker = nullptr;
    rt.activate([&](Scene& s) {
        makeBox(s, "pad", {0, 1, 3}, glm::vec3(2), true).addComponent<HookLog>(log);
        GameObject& w = s.createObject("walker");
        w.transform().setPosition({0, 1, 0});
        // The walker gets no Rigidbody; the controller itself has to fill the part that a body
        // plays in the trigger rules.
        walker = &w.addComponent<CharacterController>();
    });
    rt.steps(1);
    // The pad covers z 2 to 4, and a move of 3 ends at its middle. The hook is looked for after
    // the next step.
    walker->move({0, 0, 3});
    rt.steps(1);
    EXPECT_EQ(countOf(log, "pad enter walker"), 1);
}

}  // namespace

namespace {

// Layers are followed only after some object's layer changed: that change must still be seen.
TEST_F(InsideVolume, AVisitorMovedToALayerThatDoesNotMeetTheVolumeExitsAndEntersWhenMovedBack) {
    constexpr int kApart = 9;
    // Sets the rule between layer 9 and layer 0 while nobody is on layer 9, so the overlapping
    // pair is not affected yet.
    scene->service<PhysicsWorld>().setLayerCollision(kApart, 0, false);
    rt.steps(2);
    log.clear();
    // Neither object moves: the layer change alone has to end the pair.
    visitor->setLayer(kApart);
    rt.steps(1);
    EXPECT_EQ(countOf(log, "volume exit visitor"), 1);
    EXPECT_EQ(countOf(log, "visitor exit volume"), 1);
    rt.steps(3);
    // The shapes still overlap, so a stay here would mean that the layer rule was applied to the
    // exit but not to later steps.
    EXPECT_EQ(countOf(log, "volume stay visitor"), 0);
    // Back on the volume's layer, where the two may meet again; the pair has to be found anew
    // without any movement.
    visitor->setLayer(0);
    rt.steps(1);
    EXPECT_EQ(countOf(log, "volume enter visitor"), 1);
    EXPECT_EQ(countOf(log, "visitor enter volume"), 1);
}

TEST_F(InsideVolume, UnloadingTheSceneRunsNoExitHooks) {
    // Replaces the fixture's scene, after which its scene and visitor pointers must not be used.
    // The log was emptied in SetUp, so a single exit from the teardown would show.
    rt.activate([](Scene&) {}, "next");
    EXPECT_TRUE(log.empty());
}

TEST(SceneLoads, AnObjectKeptAcrossALoadTakesItsCollidersIntoTheNextScenesWorld) {
    std::vector<std::string> log;
    PhysicsRuntime rt;
    rt.activate([&](Scene& s) {
        GameObject& kept = makeBox(s, "kept", {0, 0, 0}, glm::vec3(1), false, Body::Kinematic);
        // Marks the object to survive the next activation, so its collider has to leave one
        // physics world and join another.
        kept.keepAcrossLoads();
        makeBox(s, "old volume", {0, 0, 0}, glm::vec3(2), true).addComponent<HookLog>(log);
    });
    rt.steps(2);
    // Shows that the pair existed in the first scene; otherwise the missing exit below would mean
    // nothing.
    ASSERT_EQ(countOf(log, "old volume enter kept"), 1);
    Scene& next = rt.activate([&](Scene& s) { makeBox(s, "new volume", {0, 0, 0}, glm::vec3(2), true).addComponent<HookLog>(log); }, "next");
    rt.steps(2);
    // The old volume goes down with its scene, so the pair ends without a report.
    EXPECT_EQ(countOf(log, "old volume exit kept"), 0);
    EXPECT_EQ(countOf(log, "new volume enter kept"), 1);
    // The kept object and the new volume: the old volume is gone, and the kept collider was added
    // once and not twice.
    EXPECT_EQ(next.service<PhysicsWorld>().colliderCount(), 2u);
}

// Trigger pairs are decided by overlap tests of the shapes themselves: a visitor
// placed just inside or just outside a static trigger volume of another shape.
struct ShapeCase {
    const char* name;
    ColliderShape volume;
    // Turns the volume only; the visitor is never turned.
    glm::quat volumeTurn;
    ColliderShape visitor;
    glm::vec3 inside, outside;  // the visitor's two places
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// Builds an object with the collider that the shape describes. Each kind sets its own measures,
// and centre and trigger flag are then set through the common base. A further kind needs a case of
// its own, because c stays null without one and is used after the switch.
GameObject& makeShape(Scene& s, const std::string& name, const ColliderShape& shape, glm::vec3 at, glm::quat turn, bool trigger) {
    GameObject& o = s.createObject(name);
    o.transform().setPosition(at);
    o.transform().setRotation(turn);
    Collider* c = nullptr;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: c = &o.addComponent<BoxCollider>(); static_cast<BoxCollider*>(c)->setSize(shape.size); break;
        case ColliderShape::Kind::Sphere: c = &o.addComponent<SphereCollider>(); static_cast<SphereCollider*>(c)->setRadius(shape.radius); break;
        case ColliderShape::Kind::Capsule: {
            auto& capsule = o.addComponent<CapsuleCollider>();
            capsule.setRadius(shape.radius);
            capsule.setHeight(shape.height);
            // The axis the capsule lies along: in the cases below 0 is x and 1 is y.
            capsule.setDirection(shape.direction);
            c = &capsule;
            break;
        }
    }
    c->setCenter(shape.center);
    c->setTrigger(trigger);
    return o;
}

class TriggerShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TriggerShapes, AVisitorJustInsideEntersAndJustOutsideDoesNot) {
    const ShapeCase c = GetParam();
    std::vector<std::string> log;
    PhysicsRuntime rt;
    GameObject* visitor = nullptr;
    rt.activate([&](Scene& s) {
        makeShape(s, "volume", c.volume, {0, 0, 0}, c.volumeTurn, true).addComponent<HookLog>(log);
        // Begins at the outside place, so the first check catches a test that is too generous,
        // before the visitor has ever been inside.
        visitor = &makeShape(s, "visitor", c.visitor, c.outside, glm::quat(1, 0, 0, 0), false);
        auto& rb = visitor->addComponent<Rigidbody>();
        // Kinematic, so that the visitor stays exactly where it is put; the body is also what lets
        // the pair report, as the volume has none.
        rb.setKinematic(true);
        rb.setUseGravity(false);
    });
    rt.steps(2);
    EXPECT_EQ(countOf(log, "volume enter visitor"), 0) << "outside";
    // Placed, not driven: one step has to be enough to notice the new place.
    visitor->transform().setPosition(c.inside);
    rt.steps(1);
    EXPECT_EQ(countOf(log, "volume enter visitor"), 1) << "inside";
    visitor->transform().setPosition(c.outside);
    rt.steps(1);
    EXPECT_EQ(countOf(log, "volume exit visitor"), 1) << "outside again";
}

// glm's constructor takes w first, so this is the identity.
const glm::quat kNoTurn(1, 0, 0, 0);
// Turns a corner of the box towards x, so that it reaches further along that axis than its faces
// do.
const glm::quat kQuarterTurnY = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
// This box and the ball below both reach 0.5 from their centre along an axis, the visitor's share
// in most of the sums below.
const ColliderShape kUnitBox = ColliderShape::box({0, 0, 0}, glm::vec3(1));
const ColliderShape kBallHalf = ColliderShape::sphere({0, 0, 0}, 0.5f);

// The two places lie closely on either side of contact. Turned box: 1.414 + 0.5 = 1.914, between
// 1.86 and 1.97. Corner at (1, 1): a ball at 1.3 is 0.42 away and touches, at 1.4 it is 0.57 away
// and misses. Spheres: 1 + 0.5 = 1.5. Capsule end: 1 + 1.5 + 0.5 = 3. Box beside the capsule along
// x: 1 + 0.5 = 1.5. Crossed capsules: their axes may come within 0.5 + 0.5 = 1 along z.
INSTANTIATE_TEST_SUITE_P(
    Overlaps, TriggerShapes,
    ::testing::Values(
        // A box turned 45 degrees reaches sqrt(2) along x; the unit box's face is 0.5 from its centre.
        ShapeCase{"TurnedBoxAgainstBox", ColliderShape::box({0, 0, 0}, glm::vec3(2)), kQuarterTurnY, kUnitBox, {1.86f, 0, 0}, {1.97f, 0, 0}},
        // Past the corner of a box along its diagonal a sphere misses what its bounds would have touched.
        ShapeCase{"SphereByTheCornerOfABox", ColliderShape::box({0, 0, 0}, glm::vec3(2)), kNoTurn, kBallHalf, {1.3f, 1.3f, 0}, {1.4f, 1.4f, 0}},
        ShapeCase{"SphereAgainstSphere", ColliderShape::sphere({0, 0, 0}, 1), kNoTurn, kBallHalf, {0, 0, 1.45f}, {0, 0, 1.55f}},
        // An upright capsule of height 3 ends 1.5 up; a centre offset lifts it by one.
        ShapeCase{"SphereOnTheEndOfACapsule", ColliderShape::capsule({0, 1, 0}, 0.5f, 3, 1), kNoTurn, kBallHalf, {0, 2.95f, 0}, {0, 3.05f, 0}},
        ShapeCase{"BoxBesideACapsuleAlongX", ColliderShape::capsule({0, 0, 0}, 0.5f, 2, 0), kNoTurn, kUnitBox, {1.45f, 0, 0}, {1.55f, 0, 0}},
        ShapeCase{"CapsuleAcrossACapsule", ColliderShape::capsule({0, 0, 0}, 0.5f, 4, 0), kNoTurn, ColliderShape::capsule({0, 0, 0}, 0.5f, 4, 1),
                  {1.0f, 0, 0.95f}, {1.0f, 0, 1.05f}}),
    [](const auto& info) { return std::string(info.param.name); });

// A trigger on a body with nothing solid moves with it, and its velocity comes from the move.
TEST(TriggerBodies, AKinematicBodyWithOnlyATriggerTakesItsSpeedFromItsMoves) {
    PhysicsRuntime rt;
    GameObject* carrier = nullptr;
    rt.activate([&](Scene& s) { carrier = &makeBox(s, "carrier", {0, 0, 0}, glm::vec3(1), true, Body::Kinematic); });
    // One step at rest first, so that the speed measured later comes from the mover added
    // afterwards.
    rt.steps(1);
    carrier->addComponent<StepMover>().perStep = {0.25f, 0, 0};
    rt.steps(3);
    // Nobody sets a velocity; it has to follow from the distance moved, 0.25 per step, divided by
    // the step time.
    EXPECT_NEAR(carrier->getComponent<Rigidbody>()->velocity().x, 0.25f / Time::kFixedDeltaTime, 1e-3f);
    EXPECT_NEAR(glm::length(carrier->getComponent<Rigidbody>()->angularVelocity()), 0.0f, 1e-4f);
    for (int step = 1; step <= 3; ++step) {
        // The rotation is set as a total, 2, 4 and then 6 degrees, so each step adds 2 and the
        // expected turning speed is 2 degrees per step time.
        carrier->transform().setRotation(glm::angleAxis(glm::radians(2.0f * static_cast<float>(step)), glm::vec3(0, 1, 0)));
        rt.steps(1);
    }
    EXPECT_NEAR(carrier->getComponent<Rigidbody>()->angularVelocity().y, glm::radians(2.0f) / Time::kFixedDeltaTime, 1e-2f) << "turning";
    // The mover is still attached, so turning must not disturb the speed along x.
    EXPECT_NEAR(carrier->getComponent<Rigidbody>()->velocity().x, 0.25f / Time::kFixedDeltaTime, 1e-3f);
}

// Parents and scales are followed when they change at run time, not only when the scene is built.
TEST(TriggerBodies, AColliderPutUnderABodyAtRunTimeMovesWithItAndCountsAsPartOfIt) {
    std::vector<std::string> log;
    PhysicsRuntime rt;
    GameObject *carrier = nullptr, *part = nullptr;
    rt.activate([&](Scene& s) {
        makeBox(s, "volume", {5, 0, 0}, glm::vec3(2), true).addComponent<HookLog>(log);
        // A body without any collider; the part created below is its first, and it joins while the
        // simulation is running.
        carrier = &s.createObject("carrier");
        auto& rb = carrier->addComponent<Rigidbody>();
        rb.setKinematic(true);
        rb.setUseGravity(false);
        // Starts as a static collider with no parent, well away from the volume around x 5.
        part = &makeBox(s, "part", {0, 0, -5}, glm::vec3(1), false);
    });
    // Lets the part be taken up as static first, so the new parent has to change something that
    // already exists.
    rt.steps(2);
    part->transform().setParent(&carrier->transform(), false);
    // Puts the part at the carrier's origin, whatever the change of parent made of its place.
    // There it is still clear of the volume, which begins at x 4.
    part->transform().setLocalPosition({0, 0, 0});
    rt.steps(1);
    // Only the carrier is moved. As a static solid the part would report nothing in a static
    // trigger, so the enter shows both that it came along and that it counts as belonging to the
    // body.
    carrier->transform().setPosition({5, 0, 0});
    rt.steps(1);
    EXPECT_EQ(countOf(log, "volume enter part"), 1) << "a part of the carrier now";
}

TEST(TriggerBodies, AParentsNewScaleGrowsItsChildsCollider) {
    std::vector<std::string> log;
    PhysicsRuntime rt;
    GameObject* carrier = nullptr;
    rt.activate([&](Scene& s) {
        makeBox(s, "volume", {0, 0, 0}, glm::vec3(2), true).addComponent<HookLog>(log);
        // Kept tiny so that its own box stays out of the volume: even at three times the size it
        // covers just x 1.85 to 2.15.
        carrier = &makeBox(s, "carrier", {2, 0, 0}, glm::vec3(0.1f), false, Body::Kinematic);
        makeBox(s, "part", {0, 0, 0}, glm::vec3(1), false, Body::None, &carrier->transform());
    });
    rt.steps(2);
    EXPECT_EQ(countOf(log, "volume enter part"), 0) << "a unit box at x = 2 stays clear of the volume";
    // The scale is set on the parent alone. The part grows from x 1.5 to 2.5 into 0.5 to 3.5 and
    // so passes the volume's face at x 1.
    carrier->transform().setLocalScale(glm::vec3(3));
    rt.steps(1);
    EXPECT_EQ(countOf(log, "volume enter part"), 1) << "three units wide, it reaches into it";
}

}  // namespace
