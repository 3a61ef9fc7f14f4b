// Joints as a ragdoll uses them: parts held at their anchors within their
// limits, parts that start kinematic without colliders and are set loose
// later, joints that let go when a body goes, and joints from scene files.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "physics/Joint.h"
#include "physics/PhysicsComponents.h"
#include "scene/SceneLoader.h"
#include "support/PhysicsScene.h"
#include "support/TempAssets.h"

using namespace engine;
using namespace testing_support;

namespace {

// Hangs a dynamic arm on a kinematic post and watches how a joint holds it. Each fixture test adds
// a joint to the arm, names the post as the connected body, runs physics steps and measures two
// things: how far the arm's inner end strays from the post at the origin, and which way the arm
// points. The last test leaves the fixture aside and checks the joint fields that a scene file
// fills in.
class Joints : public ::testing::Test {
protected:
    void SetUp() override {
        scene = &rt.activate([&](Scene& s) {
            // A fixed post at the origin and a 1-unit arm lying along +x from it.
            GameObject& post = makeBox(s, "post", {0, 0, 0}, glm::vec3(0.2f), false, Body::Kinematic);
            postBody = post.getComponent<Rigidbody>();
            GameObject& arm = makeBox(s, "arm", {0.5f, 0, 0}, {1, 0.1f, 0.1f}, false, Body::Dynamic);
            armBody = arm.getComponent<Rigidbody>();
            armBody->setUseGravity(true);
            armBody->setMass(2);
            armBody->setAngularDrag(4);  // so a swinging part comes to rest
        });
    }
    GameObject& arm() { return armBody->gameObject(); }
    // Where the arm's inner end (its anchor) is now.
    glm::vec3 armInnerEnd() { return arm().transform().transformPoint({-0.5f, 0, 0}); }
    // The arm's angle about world z, degrees (0: along +x, negative: hanging down).
    float armAngle() {
        // The arm lies along its own x axis, so right() is the direction from its inner to its
        // outer end.
        const glm::vec3 along = arm().transform().right();
        return glm::degrees(std::atan2(along.y, along.x));
    }

    PhysicsRuntime rt;
    Scene* scene = nullptr;
    Rigidbody* postBody = nullptr;
    Rigidbody* armBody = nullptr;
};

}  // namespace

// Runs one arm with two ranges. With -30 to 30 the limit stops it on the way down; with -120 to
// 120 the limit is out of reach, so gravity settles it at -90, straight down.
TEST_F(Joints, AHingeHoldsItsAnchorAndStopsAtItsLimit) {
    const struct {
        float low, high, settlesAt;
    } table[] = {{-30, 30, -30}, {-120, 120, -90}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.low);
        // The arm is shared by both rows, so its pose and its speeds are put back before the next
        // joint is added. The quaternion is written w first and means no rotation.
        arm().transform().setPositionAndRotation({0.5f, 0, 0}, glm::quat(1, 0, 0, 0));
        armBody->setVelocity({0, 0, 0});
        armBody->setAngularVelocity({0, 0, 0});
        auto& hinge = arm().addComponent<HingeJoint>();
        hinge.connectedBody = postBody;
        // Given in the arm's own space: half its length back from the centre at x = 0.5 is the
        // origin, where the post stands.
        hinge.anchor = {-0.5f, 0, 0};
        hinge.axis = {0, 0, 1};
        hinge.limitMin = row.low;
        hinge.limitMax = row.high;
        // The joint's fields are set after addComponent, so a step runs before the connection is
        // checked.
        rt.steps(1);
        EXPECT_TRUE(hinge.connected());
        float lowest = 0;
        for (int i = 0; i < 500; ++i) {
            rt.steps(1);
            lowest = std::min(lowest, armAngle());
            ASSERT_LT(glm::length(armInnerEnd()), 0.05f) << "step " << i << ": the arm left its anchor";
        }
        EXPECT_NEAR(armAngle(), row.settlesAt, 3) << "it hangs at its limit, or straight down without one";
        // Compares the lowest angle of the whole swing, not just the resting one, with 5 degrees
        // of slack: -35 for the first row.
        EXPECT_GT(lowest, row.low - 5) << "it never swings past its limit";
        EXPECT_NEAR(arm().transform().position().z, 0, 0.02f) << "a hinge turns about its axis only";
        // The step after destroy lets the old hinge go before the next row adds its own to the
        // same arm.
        scene->destroy(hinge);
        rt.steps(1);
    }
}

// Turning the arm by -90 degrees about z points its x axis down, and the shift to y = -0.5 brings
// its inner end back to the origin. It starts in the middle of the cone, at a swing of zero.
TEST_F(Joints, ABallJointKeepsItsPartWithinTheSwingCone) {
    // The arm hangs straight down from the post and is kicked sideways, hard.
    arm().transform().setPositionAndRotation({0, -0.5f, 0}, glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1)));
    auto& ball = arm().addComponent<CharacterJoint>();
    ball.connectedBody = postBody;
    ball.anchor = {-0.5f, 0, 0};
    ball.axis = {1, 0, 0};
    ball.swingLimit = 35;
    ball.twistLimit = 10;
    rt.steps(1);
    // An impulse changes speed by its size over the mass: with a mass of 2, that is 4 along x and
    // 2.5 along z.
    armBody->addForce({8, 0, 5}, ForceMode::Impulse);
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
        rt.steps(1);
        const glm::vec3 along = arm().transform().right();  // from the anchor to the arm's far end
        // The dot product with straight down is the cosine of the swing angle. Rounding can push
        // it just past 1, where acos gives no number, hence the clamp.
        widest = std::max(widest, glm::degrees(std::acos(std::clamp(glm::dot(along, glm::vec3(0, -1, 0)), -1.0f, 1.0f))));
        ASSERT_LT(glm::length(armInnerEnd()), 0.08f) << "step " << i;
    }
    // Without this lower bound the test would also pass for an arm that hardly moved and never
    // came near the cone.
    EXPECT_GT(widest, 25) << "the kick swings it out";
    EXPECT_LT(widest, 35 + 6) << "but not past the cone";
}

TEST_F(Joints, APartSetLooseLaterIsHeldWhereItsCollidersPutItsCentreOfMass) {
    // A ragdoll part: kinematic with its collider off while animated, then simulated with the
    // collider on, whose centre lies off the object's origin.
    arm().transform().setPosition({0, 0, 0});
    auto* box = arm().getComponent<BoxCollider>();
    // Puts the box's centre half a unit along x, so the centre of mass moves away from the
    // object's origin once the collider counts.
    box->setCenter({0.5f, 0, 0});
    box->setEnabled(false);
    armBody->setKinematic(true);
    auto& hinge = arm().addComponent<HingeJoint>();
    hinge.connectedBody = postBody;
    hinge.axis = {0, 0, 1};
    hinge.limitMin = -120;
    hinge.limitMax = 120;
    // Lets the joint come into being while the part is kinematic and has no active collider. The
    // centre of mass changes only afterwards, and the anchor must stay at the object's origin all
    // the same.
    rt.steps(5);
    armBody->setKinematic(false);
    box->setEnabled(true);
    rt.steps(500);
    EXPECT_LT(glm::length(arm().transform().position()), 0.05f) << "the anchor at the object's origin holds";
    EXPECT_NEAR(armAngle(), -90, 3);
}

TEST_F(Joints, AJointLetsGoWhenItsConnectedBodyGoes) {
    auto& hinge = arm().addComponent<HingeJoint>();
    hinge.connectedBody = postBody;
    hinge.anchor = {-0.5f, 0, 0};
    hinge.axis = {0, 0, 1};
    rt.steps(2);
    ASSERT_TRUE(hinge.connected());
    scene->destroy(postBody->gameObject());
    rt.steps(60);
    EXPECT_FALSE(hinge.connected()) << "it does not hold the arm to the world instead";
    // On the joint the arm's centre stays about half a unit from the origin, so it could not get
    // lower than about -0.5. A height below -1.5 shows that nothing holds it.
    EXPECT_LT(arm().transform().position().y, -1.5f) << "the arm falls freely";
}

TEST(JointFiles, ASceneFileDeclaresJointsWithTheirLimits) {
    TempAssets assets("JointFiles");
    // Registers the physics components, so that the loader knows the type names used in the files.
    TestRuntime rt(registerPhysicsComponents, assets.root());
    const auto file = assets.write("scenes/Doll.json", R"({"objects": [
      {"name": "Doll", "children": [
        {"name": "Torso", "components": [{"type": "Rigidbody", "isKinematic": true}]},
        {"name": "Head", "position": [0, 0.6, 0], "components": [{"type": "Rigidbody"},
          {"type": "CharacterJoint", "connectedBody": "Doll/Torso", "anchor": [0, -0.2, 0], "axis": [0, 1, 0],
           "swingLimit": 30, "twistLimit": 15}]},
        {"name": "Knee", "components": [{"type": "Rigidbody"},
          {"type": "HingeJoint", "connectedBody": "Doll/Torso", "limitMin": -5, "limitMax": 120}]}]}]})");
    Scene scene(rt.runtime(), "Doll", 0);
    // No physics step runs here: the checks read the fields as the loader leaves them.
    rt.runtime().loader().buildSceneFile(scene, file);
    auto* neck = scene.findByPath("Doll/Head")->getComponent<CharacterJoint>();
    auto* knee = scene.findByPath("Doll/Knee")->getComponent<HingeJoint>();
    ASSERT_TRUE(neck && knee);
    // The path in the file names an object, while the field ends up pointing at the Rigidbody on
    // it.
    EXPECT_EQ(neck->connectedBody.get(), scene.findByPath("Doll/Torso")->getComponent<Rigidbody>());
    EXPECT_EQ(neck->anchor, glm::vec3(0, -0.2f, 0));
    EXPECT_FLOAT_EQ(neck->swingLimit, 30);
    EXPECT_FLOAT_EQ(neck->twistLimit, 15);
    EXPECT_FLOAT_EQ(knee->limitMin, -5);
    EXPECT_FLOAT_EQ(knee->limitMax, 120);

    const auto bad = assets.write("scenes/Bad.json", R"({"objects": [{"name": "A"},
      {"name": "B", "components": [{"type": "Rigidbody"}, {"type": "HingeJoint", "connectedBody": "A"}]}]})");
    // Object A exists but has no Rigidbody, so the path is found and the load must still fail,
    // with an error that names the field.
    Scene other(rt.runtime(), "Bad", 0);
    try {
        rt.runtime().loader().buildSceneFile(other, bad);
        ADD_FAILURE() << "a connected body that is not a body loads";
    } catch (const SceneLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("field 'connectedBody'"), std::string::npos) << e.what();
    }
}
