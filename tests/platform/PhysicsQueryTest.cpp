// Ray casts and sphere overlaps: distances, layer masks, triggers, and rays
// that start inside a collider.
#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

using namespace engine;
using namespace testing_support;

namespace {

class Queries : public ::testing::Test {
protected:
    void SetUp() override {
        // The ground's upper face is y 0. Along +x at y 1 stand the truck up to x 1, the sensor
        // from 9 to 11 and the hidden box from 19 to 21; the ray cases below depend on these
        // places.
        scene = &rt.activate([&](Scene& s) {
            ground = &makeBox(s, "ground", {0, -0.5f, 0}, {4000, 1, 4000}, false);
            truck = &makeBox(s, "truck", {0, 1, 0}, {2, 2, 4}, false, Body::Kinematic);
            sensor = &makeBox(s, "sensor", {10, 1, 0}, glm::vec3(2), true);
            GameObject& hidden = makeBox(s, "hidden", {20, 1, 0}, glm::vec3(2), false);
            hidden.setLayer(kIgnoreRaycastLayer);
        });
        rt.steps(1);
    }
    // Looked up through the scene at each call, so it can be used only after SetUp has activated
    // one.
    PhysicsWorld& world() { return scene->service<PhysicsWorld>(); }

    PhysicsRuntime rt;
    Scene* scene = nullptr;
    GameObject *ground = nullptr, *truck = nullptr, *sensor = nullptr;
};

TEST_F(Queries, ARayFromInsideTheTruckSkipsTheTruckAndFindsTheGround) {
    // The footprint ray: from the truck's position, down by its half height.
    auto hit = world().raycast(truck->transform().position(), {0, -0.9f, 0});
    // A miss ends the test here, since the lines below read through the result.
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject(), ground);
    // From y 1 to the ground is 1 unit. Measured in lengths of the given direction, 0.9, it would
    // come out as 1.11, so the direction has to be normalised.
    EXPECT_NEAR(hit->distance, 1.0f, 1e-4f) << "unlimited length whatever the direction's length";
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-5f);
}

TEST_F(Queries, ALongRayKeepsItsPrecision) {
    // Runs one unit above the ground, which reaches to x -2000, and meets the truck's near face at
    // x -1 after 1499 units.
    auto hit = world().raycast({-1500, 1, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject(), truck);
    EXPECT_NEAR(hit->distance, 1499.0f, 1e-3f);
}

// One ray with its query options, and the name of the object it should meet first.
struct RayCase {
    const char* name;
    glm::vec3 origin, direction;
    float maxDistance;
    LayerMask layers;
    QueryTriggers triggers;
    const char* expected;  // name of the object hit, or "" for none
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class RayCases : public Queries, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayCases, HitsTheNearestColliderTheQueryAllows) {
    const RayCase& c = GetParam();
    auto hit = world().raycast(c.origin, c.direction, c.maxDistance, c.layers, c.triggers);
    // A miss turns into an empty name, so hits and misses are compared in the same way.
    EXPECT_EQ(hit ? hit->gameObject().name() : std::string(), c.expected);
}

// From x 5 the sensor is next. With triggers ignored the ray goes on to the hidden box, whose
// layer the default mask leaves out, so nothing is hit; from x 15 that box is the only one ahead.
// The downward rays start 5 above the ground at z 5, clear of the truck that ends at z 2: a length
// of 4.9 falls short and 5.1 arrives.
INSTANTIATE_TEST_SUITE_P(
    Masks, RayCases,
    ::testing::Values(RayCase{"TriggersAreHitByDefault", {5, 1, 0}, {1, 0, 0}, PhysicsWorld::kInfinity, kDefaultRaycastLayers, QueryTriggers::Collide, "sensor"},
                      RayCase{"TriggersCanBeIgnored", {5, 1, 0}, {1, 0, 0}, PhysicsWorld::kInfinity, kDefaultRaycastLayers, QueryTriggers::Ignore, ""},
                      RayCase{"DefaultLayersSkipTheIgnoreRaycastLayer", {15, 1, 0}, {1, 0, 0}, PhysicsWorld::kInfinity, kDefaultRaycastLayers, QueryTriggers::Collide, ""},
                      RayCase{"AllLayersIncludeIt", {15, 1, 0}, {1, 0, 0}, PhysicsWorld::kInfinity, kAllLayers, QueryTriggers::Collide, "hidden"},
                      RayCase{"MaskWithoutTheGroundsLayer", {0, 5, 5}, {0, -1, 0}, PhysicsWorld::kInfinity, layerBit(4), QueryTriggers::Collide, ""},
                      RayCase{"TooShort", {0, 5, 5}, {0, -1, 0}, 4.9f, kDefaultRaycastLayers, QueryTriggers::Collide, ""},
                      RayCase{"JustLongEnough", {0, 5, 5}, {0, -1, 0}, 5.1f, kDefaultRaycastLayers, QueryTriggers::Collide, "ground"},
                      RayCase{"PointingAway", {0, 5, 5}, {0, 1, 0}, PhysicsWorld::kInfinity, kAllLayers, QueryTriggers::Collide, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Queries, ARayHitsTheMovedTransformOfAStaticColliderAtOnce) {
    // No step runs between the move and the ray, so the query itself has to take up the new
    // transform.
    sensor->transform().setPosition({10, 1, 50});
    auto hit = world().raycast({10, 1, 40}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject(), sensor);
    // The sensor is two units deep, so its near face is at z 49, and 49 - 40 = 9.
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
}

TEST_F(Queries, ARayNamesThePartOfABodyItHits) {
    GameObject& cart = makeBox(*scene, "cart", {0, 1, 30}, glm::vec3(1), false, Body::Dynamic);
    // Placed relative to the cart, which puts its centre at (0, 1, 32) in the world and its far
    // face at z 32.5, ahead of the cart as seen from z 40.
    GameObject& bumper = makeBox(*scene, "bumper", {0, 0, 2}, glm::vec3(1), false, Body::None, &cart.transform());
    auto hit = world().raycast({0, 1, 40}, {0, 0, -1});
    ASSERT_TRUE(hit);
    // The hit names the child whose collider was struck, while the body is the one on the parent.
    EXPECT_EQ(&hit->gameObject(), &bumper);
    EXPECT_EQ(hit->rigidbody, cart.getComponent<Rigidbody>());
    EXPECT_NEAR(hit->distance, 40.0f - 32.5f, 1e-3f);
}

TEST_F(Queries, SphereOverlapReportsEachColliderOnTheMaskedLayersOnce) {
    // The sphere used below is centred in this box with radius 1.5. Hand, crate and pad reach into
    // it; the nearest face of "far" is 3.5 away.
    GameObject& player = makeBox(*scene, "player", {100, 0.5f, 0}, glm::vec3(1), false, Body::Kinematic);
    player.setLayer(8);
    makeBox(*scene, "hand", {0.8f, 0, 0}, glm::vec3(0.5f), false, Body::None, &player.transform()).setLayer(8);
    makeBox(*scene, "crate", {101, 0.5f, 1}, glm::vec3(1), false).setLayer(5);
    makeBox(*scene, "far", {104, 0.5f, 0}, glm::vec3(1), false).setLayer(8);
    makeBox(*scene, "pad", {100, 0.5f, -1}, glm::vec3(1), true).setLayer(8);

    // Sorted because the order of the results is not part of the check. Duplicates are kept, so a
    // collider reported twice would show up as a repeated name.
    auto names = [&](LayerMask mask, QueryTriggers t) {
        std::vector<std::string> out;
        for (Collider* c : world().overlapSphere({100, 0.5f, 0}, 1.5f, mask, t)) out.push_back(c->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(layerBit(8), QueryTriggers::Collide), (std::vector<std::string>{"hand", "pad", "player"}));
    EXPECT_EQ(names(layerBit(8), QueryTriggers::Ignore), (std::vector<std::string>{"hand", "player"}));
    EXPECT_EQ(names(layerBit(5) | layerBit(8), QueryTriggers::Ignore), (std::vector<std::string>{"crate", "hand", "player"}));
    // Nothing stands on layer 3: the answer is an empty list.
    EXPECT_EQ(names(layerBit(3), QueryTriggers::Collide), std::vector<std::string>{});
}

// Moving triggers are placed for queries only when one asks for triggers.
TEST_F(Queries, ARayFindsATriggerOnABodyWhereItsStepsTookIt) {
    GameObject& tag = makeBox(*scene, "tag", {0, 1, 30}, glm::vec3(1), true, Body::Kinematic);
    // Five steps of 1 along z take the tag from z 30 to z 35.
    tag.addComponent<StepMover>().perStep = {0, 0, 1};
    rt.steps(5);
    const glm::vec3 down{0, -1, 0};
    // Asked first with triggers ignored, so that the next query is the one that has to bring the
    // moved trigger to its place.
    EXPECT_EQ(world().raycast({0, 5, 30}, down, 10, kAllLayers, QueryTriggers::Ignore)->collider->gameObject().name(), "ground");
    auto hit = world().raycast({0, 5, 35}, down, 10, kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "tag");
    // The tag is one unit high around y 1, so its upper face is at 1.5.
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
    EXPECT_EQ(world().raycast({0, 5, 30}, down, 10, kAllLayers, QueryTriggers::Collide)->collider->gameObject().name(), "ground")
        << "nothing where it was";
    // With radius 0.2 around y 1 the sphere stays clear of the ground, so the tag must be the
    // single result.
    EXPECT_EQ(world().overlapSphere({0, 1, 35}, 0.2f, kAllLayers, QueryTriggers::Collide).size(), 1u);
}

}  // namespace
