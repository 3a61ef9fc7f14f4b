// Rigid bodies as the crash handling uses them: added at run time, given a
// mass and impulses, constrained, frozen, and moved by their transforms.
#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

using namespace engine;
using namespace testing_support;

namespace {

class Bodies : public ::testing::Test {
protected:
    void SetUp() override {
        // One unit thick and centred at y -0.5, so its upper face is at y 0. A resting unit box
        // therefore has its centre at 0.5.
        scene = &rt.activate([&](Scene& s) { makeBox(s, "ground", {0, -0.5f, 0}, {200, 1, 200}, false); });
        rt.steps(1);
    }
    PhysicsRuntime rt;
    Scene* scene = nullptr;
};

TEST_F(Bodies, ABodyAddedAtRunTimeTakesItsMassImpulsesAndFalls) {
    // A cargo item: a trigger box on the truck, spilled.
    GameObject& item = makeBox(*scene, "item", {0, 3, 0}, glm::vec3(1), true);
    auto& rb = item.addComponent<Rigidbody>();
    // Comes before the impulses: each changes the velocity by impulse over mass at once, here 0.1
    // x 1000 / 100 = 1.
    rb.setMass(100);
    rb.addForce(glm::vec3(0, 1, 0) * 0.1f * 1000.0f, ForceMode::Impulse);
    rb.addForce(glm::vec3(1, 0, 0) * 0.1f * 1000.0f, ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().y, 1.0f, 1e-5f) << "impulse over mass, at once";
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);
    // As a trigger the box would sink through the ground; it has to be solid before the steps that
    // let it land.
    item.getComponent<BoxCollider>()->setTrigger(false);
    rt.steps(150);
    EXPECT_NEAR(item.transform().position().y, 0.5f, 0.05f) << "fell and landed on the ground";
    EXPECT_GT(item.transform().position().x, 0.5f);
}

// The physics layer reuses what stood behind a body that left: the next body
// must start from rest, with its own shape, whatever the last one was doing.
TEST_F(Bodies, ABodyAfterOneThatLeftStartsAtRestWithItsOwnShape) {
    GameObject& first = makeBox(*scene, "first", {0, 3, 0}, glm::vec3(1), false, Body::Dynamic);
    first.getComponent<Rigidbody>()->addForce({30, 0, 0}, ForceMode::Impulse);
    rt.steps(10);
    // Makes sure the first body really was moving; otherwise the check for leftover speed would
    // prove nothing.
    ASSERT_GT(first.transform().position().x, 1.0f);
    scene->destroy(first);
    // The destroyed body leaves during this step, so what stood behind it is free before the next
    // one is made.
    rt.steps(1);

    GameObject& next = makeBox(*scene, "next", {20, 3, 0}, glm::vec3(2, 1, 2), false, Body::Dynamic);
    auto& rb = *next.getComponent<Rigidbody>();
    rb.setUseGravity(true);
    rt.steps(1);
    // Compared exactly: no force acts along x, so the smallest remainder of the earlier speed
    // would show.
    EXPECT_EQ(rb.velocity().x, 0.0f) << "nothing of the last body's speed";
    rt.steps(150);
    // Any sideways speed picked up later than the first step would have carried it off x 20 by
    // now.
    EXPECT_NEAR(next.transform().position().x, 20.0f, 1e-4f);
    EXPECT_NEAR(next.transform().position().y, 0.5f, 0.05f) << "landed on its own half-height";
}

TEST_F(Bodies, FreezingWorldZKeepsTheBodyOnItsPlane) {
    GameObject& item = makeBox(*scene, "item", {0, 3, 7}, glm::vec3(1), false, Body::Dynamic);
    auto& rb = *item.getComponent<Rigidbody>();
    rb.setUseGravity(true);
    // Set before the impulse, whose z part of 30 must come to nothing while its x part moves the
    // body at 20 / 10 = 2 units per second.
    rb.setConstraints(RigidbodyConstraints::FreezePositionZ);
    rb.setMass(10);
    rb.addForce({20, 10, 30}, ForceMode::Impulse);
    rt.steps(100);
    EXPECT_NEAR(item.transform().position().z, 7.0f, 1e-4f);
    EXPECT_GT(item.transform().position().x, 1.0f);
}

TEST_F(Bodies, KinematicBodiesIgnoreForcesAndKeepTheirPlace) {
    GameObject& item = makeBox(*scene, "item", {0, 3, 0}, glm::vec3(1), false, Body::Dynamic);
    auto& rb = *item.getComponent<Rigidbody>();
    rb.setUseGravity(true);
    // Lets the body pick up falling speed first, so that turning kinematic has to stop a moving
    // body and not just hold a resting one.
    rt.steps(10);
    const float y = item.transform().position().y;
    EXPECT_LT(y, 3.0f);
    rb.setKinematic(true);
    // Against gravity, and large enough to lift a dynamic body visibly; a kinematic one must not
    // answer to it.
    rb.addForce({0, 100, 0}, ForceMode::Impulse);
    rt.steps(50);
    EXPECT_FLOAT_EQ(item.transform().position().y, y);
}

TEST_F(Bodies, WithoutGravityADynamicBodyFloats) {
    GameObject& item = makeBox(*scene, "item", {0, 3, 0}, glm::vec3(1), false, Body::Dynamic);
    // The boxes made for these scenes have no gravity until a test switches it on, which is why
    // other tests here call setUseGravity.
    rt.steps(50);
    EXPECT_FLOAT_EQ(item.transform().position().y, 3.0f);
    item.getComponent<Rigidbody>()->setUseGravity(true);
    rt.steps(10);
    EXPECT_LT(item.transform().position().y, 3.0f);
}

TEST_F(Bodies, SettingTheTransformOfADynamicBodyTeleportsItAndKeepsItsVelocity) {
    GameObject& item = makeBox(*scene, "item", {0, 3, 0}, glm::vec3(1), false, Body::Dynamic);
    auto& rb = *item.getComponent<Rigidbody>();
    rb.setVelocity({0, 0, 5});
    // One step under way before the jump. The new position puts z back to 0, so the distance
    // checked below counts just the ten steps after it.
    rt.steps(1);
    item.transform().setPosition({50, 3, 0});
    rt.steps(10);
    EXPECT_NEAR(item.transform().position().x, 50.0f, 1e-4f);
    // Ten steps at 5 units per second, each lasting the fixed step time: the velocity survived the
    // jump.
    EXPECT_NEAR(item.transform().position().z, 10 * 5 * Time::kFixedDeltaTime, 1e-3f);
}

TEST_F(Bodies, AKinematicBodyMovedByItsTransformPushesADynamicOne) {
    GameObject& pusher = makeBox(*scene, "pusher", {-2, 0.5f, 0}, glm::vec3(1), false, Body::Kinematic);
    // 80 steps of 0.05 make 4 units, from x -2 to x 2.
    pusher.addComponent<StepMover>().perStep = {0.05f, 0, 0};
    GameObject& crate = makeBox(*scene, "crate", {0, 0.5f, 0}, glm::vec3(1), false, Body::Dynamic);
    crate.getComponent<Rigidbody>()->setUseGravity(true);
    rt.steps(80);
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-4f);
    // The pusher's front face ends at 2.5, and the crate, half a unit deep on that side, has to be
    // ahead of it.
    EXPECT_GT(crate.transform().position().x, 2.5f);
}

TEST_F(Bodies, TheCentreOfMassFollowsTheSolidColliders) {
    GameObject& truck = scene->createObject("truck");
    auto& body = truck.addComponent<BoxCollider>();
    // The object's origin stays at 0 while its box is centred at y 1. An untouched centre of mass
    // would read 0, so 1 shows that it was taken from the collider.
    body.setCenter({0, 1, 0});
    body.setSize({2, 1, 4});
    auto& rb = truck.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rt.steps(1);
    EXPECT_NEAR(rb.centerOfMass().y, 1.0f, 1e-5f);
    EXPECT_NEAR(rb.worldCenterOfMass().y, 1.0f, 1e-5f);
}

TEST_F(Bodies, RemovingABodyLeavesItsCollidersStaticWhereTheyStand) {
    GameObject& item = makeBox(*scene, "item", {0, 3, 0}, glm::vec3(1), false, Body::Dynamic);
    item.getComponent<Rigidbody>()->setUseGravity(true);
    rt.steps(10);
    // Destroys the component, not the object: the collider stays behind without a body.
    scene->destroy(*item.getComponent<Rigidbody>());
    rt.steps(1);  // the body goes at the end of the frame
    // Read after the body has gone, as the item was still falling until then.
    const glm::vec3 at = item.transform().position();
    rt.steps(20);
    EXPECT_EQ(item.transform().position(), at);
    // Cast from five units above: the first thing below must be the item, so its collider still
    // answers queries at that place.
    auto hit = scene->service<PhysicsWorld>().raycast(at + glm::vec3(0, 5, 0), {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject(), &item);
}

}  // namespace
