// The body lean from quick swipes, the suspension tuning and the keyboard
// test cars.
#include <gtest/gtest.h>

#include "core/CoreComponents.h"
#include "core/PlayerController.h"
#include "driving/CarDrive.h"
#include "driving/DrivingComponents.h"
#include "driving/EasySuspension.h"
#include "driving/RearWheelDrive.h"
#include "driving/VehicleRotation.h"
#include "driving/WheelMovement.h"
#include "log/Log.h"
#include "physics/PhysicsComponents.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"
#include "support/PhysicsScene.h"
#include "support/TempAssets.h"

using namespace testing_support;
using State = game::PlayerController::PlayerState;

namespace {

// Euler angles come back as 0 to 360, so a lean to the left would read as a large angle. This
// makes it signed: 345 becomes -15, while 180 stays 180.
float yawOf(const engine::Transform& t) {
    const float y = t.localEulerAngles().y;
    return y > 180 ? y - 360 : y;
}

// The truck's body under a root that may be turned along the route.
class BodyLean : public ::testing::Test {
protected:
    // Each call replaces the scene and points `player` and `body` into the new one, so pointers
    // taken from an earlier build must not be used afterwards. The runtime and its input stay the
    // same.
    void build(float rootYaw = 0) {
        engine::log::setQuiet(true);
        rt.activate([&](engine::Scene& s) {
            auto& truck = s.createObject("Truck");
            truck.transform().setEulerAngles({0, rootYaw, 0});
            player = &truck.addComponent<game::PlayerController>();
            auto& model = s.createObject("Model", &truck.transform());
            body = &model.transform();
            model.addComponent<game::VehicleRotation>();
        });
        // The components get their first frame before the state is set to Playing, so the swipe
        // that follows meets a body that is already running.
        rt.frames(1);
        player->playerstate = State::Playing;
    }
    engine::Input& in() { return rt.runtime().input(); }
    // A finger goes down, then moves `dx` pixels in the next frame.
    void swipe(float dx, float dt = 1.0f / 60) {
        // Down and move go into separate frames, so the second frame sees a movement of exactly
        // `dx`. The finger stays down afterwards; a test that swipes again has to call lift()
        // first.
        in().queue({engine::PointerEvent::Kind::Down, 0, {500, 700}});
        rt.frames(1, dt);
        in().queue({engine::PointerEvent::Kind::Move, 0, {500 + dx, 700}});
        rt.frames(1, dt);
    }
    void lift(float dt = 1.0f / 60) {
        in().queue({engine::PointerEvent::Kind::Up, 0, {500, 700}});
        rt.frames(1, dt);
    }

    TestRuntime rt;
    game::PlayerController* player = nullptr;
    engine::Transform* body = nullptr;
};

}  // namespace

TEST_F(BodyLean, OnlySwipesPast25PixelsAFrameTurnTheBodyAndThe30PixelClampCapsTheYaw) {
    const struct {
        // The yaw is half the movement, with the movement clamped to 30 pixels first: 26 gives 13,
        // while 100 becomes 30 and gives 15. The threshold itself, 25, does not count as a swipe.
        float dx, yaw;
    } table[] = {{25, 0}, {-25, 0}, {26, 13}, {-26, -13}, {30, 15}, {100, 15}, {-100, -15}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.dx);
        build();
        swipe(row.dx);
        EXPECT_NEAR(yawOf(*body), row.yaw, 1e-3f);
        // The input outlives the scene, so without this the next row would begin with a finger
        // already down.
        lift();
    }
}

TEST_F(BodyLean, AStillFingerEasesTheBodyBackByHalfTheFrameTimeAndLiftingSnapsItStraight) {
    for (const float fps : {60.0f, 30.0f}) {
        SCOPED_TRACE(fps);
        const float dt = 1.0f / fps;
        build();
        swipe(26, dt);
        rt.frames(1, dt);  // the finger rests: no movement this frame
        // Each resting frame multiplies the yaw by 1 - dt / 2. At 60 frames a second that is 13 ×
        // 0.99167 = 12.892, then 12.784; at 30 it is 12.783, then 12.570.
        EXPECT_NEAR(yawOf(*body), 13 * (1 - dt * 0.5f), 1e-3f);
        rt.frames(1, dt);
        EXPECT_NEAR(yawOf(*body), 13 * (1 - dt * 0.5f) * (1 - dt * 0.5f), 1e-3f);
        lift(dt);
        // An exact comparison: lifting sets the identity rotation at once instead of easing
        // towards it.
        EXPECT_EQ(body->localRotation(), glm::quat(1, 0, 0, 0));
    }
}

TEST_F(BodyLean, EasesFromItsLocalRotationUnderATurnedParent) {
    build(90);
    swipe(26);
    rt.frames(1);
    EXPECT_NEAR(yawOf(*body), 13 * (1 - 0.5f / 60), 1e-3f) << "the route's heading is not added to the lean";
    EXPECT_NEAR(body->eulerAngles().y, 90 + 13 * (1 - 0.5f / 60), 1e-2f);
}

TEST_F(BodyLean, HalvesPitchAndRollInTheir0To360Form) {
    build();
    // A pitch of 350 is the same turn as -10, but halving works on the 0 to 360 number, so the
    // result is 175 and not -5. The roll is 0 and stays 0.
    body->setLocalEulerAngles({350, 0, 0});
    swipe(26);
    const glm::quat expected = engine::Transform::fromEuler({175, 13, 0});
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(body->localRotation(), expected)), 1.0f, 1e-5f);
}

TEST_F(BodyLean, IsHeldStraightInPreFinishAndFinishAndKeptInTheOtherStates) {
    const struct {
        State state;
        bool straight;
    } table[] = {{State::PreFinish, true}, {State::Finish, true}, {State::Died, false}, {State::Prepare, false}, {State::Final, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(static_cast<int>(row.state));
        build();
        swipe(40);
        player->playerstate = row.state;
        // The finger goes from 540 to 600, a movement of 60 pixels and far past the threshold, so
        // the states that hold the body straight must do so against a fresh swipe.
        in().queue({engine::PointerEvent::Kind::Move, 0, {600, 700}});
        rt.frames(1);
        if (row.straight)
            EXPECT_EQ(body->localRotation(), glm::quat(1, 0, 0, 0));
        else
            EXPECT_NEAR(yawOf(*body), 15, 1e-3f);
        lift();
    }
}

namespace {

class Suspension : public ::testing::Test {
protected:
    // The wheel gets its target and sprung mass before EasySuspension is added, and one frame then
    // lets the tuning run. The mass is set by hand, so the expected numbers follow from the
    // arguments alone.
    void build(float sprungMass, float target) {
        rt.activate([&](engine::Scene& s) {
            auto& car = s.createObject("Car");
            car.addComponent<engine::Rigidbody>();
            auto& w = s.createObject("Wheel", &car.transform());
            w.transform().setLocalPosition({1, -0.5f, 1});
            wheel = &w.addComponent<engine::WheelCollider>();
            wheel->radius = 0.5f;
            wheel->suspensionSpring.targetPosition = target;
            wheel->setSprungMass(sprungMass);
            car.addComponent<game::EasySuspension>();
        });
        rt.frames(1);
    }
    TestRuntime rt;
    engine::WheelCollider* wheel = nullptr;
};

}  // namespace

TEST_F(Suspension, SpringAndDamperFollowTheSprungMass) {
    build(250, 0.5f);
    // For 250 kg the spring is 100 × 250 = 25000, and the damper is 1.6 × sqrt(25000 × 250) = 1.6
    // × 2500 = 4000.
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.spring, 25000);
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.damper, 4000);
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.targetPosition, 0.5f);
    // The travel is chosen so that the spring carries the wheel's load at the target position:
    // 2452.5 N over 0.5 × 25000 gives about 0.196.
    EXPECT_NEAR(wheel->suspensionDistance, 250 * 9.81f / (0.5f * 25000), 1e-5f);
    // The wheel hangs 0.5 below the body and its radius adds another 0.5; less the shift of 0.03
    // this makes 0.97.
    EXPECT_NEAR(wheel->forceAppPointDistance, 0.5f + 0.5f - 0.03f, 1e-5f) << "from the body's centre of mass, shifted down";
}

TEST_F(Suspension, ATargetOf0LeavesTheTravelAndAWheelCarryingNothingIsLeftAlone) {
    // The travel formula divides by the target position, so with 0 it has no result and the wheel
    // keeps its 0.3. The spring does not depend on the target and is still tuned.
    build(250, 0);
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.spring, 25000);
    EXPECT_FLOAT_EQ(wheel->suspensionDistance, 0.3f);

    build(0, 0.5f);
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.spring, 35000);
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.damper, 4500);
    EXPECT_FLOAT_EQ(wheel->suspensionDistance, 0.3f);
    // With no mass the spring would be 0 and the travel 0 / 0, so this checks that no such value
    // has reached the wheel.
    EXPECT_TRUE(std::isfinite(wheel->forceAppPointDistance));
}

namespace {

void registerTestCars(engine::ComponentRegistry& r) {
    engine::registerPhysicsComponents(r);
    game::registerDrivingComponents(r);
}

class TestCars : public ::testing::Test {
protected:
    TestCars() {
        // The three scales differ, so a copy mirrored on the wrong axis would show.
        assets.write("prefabs/Rim.json", R"({"name": "Rim", "scale": [1, 2, 3]})");
        rt.runtime().addStage(engine::physicsStage());
    }
    // Loading only makes the scene pending; activatePending() puts it in place, and the reference
    // returned is to that active scene. A failed load is reported with the loader's own message.
    engine::Scene& load(const std::string& json) {
        engine::log::setQuiet(true);
        const auto file = assets.write("scenes/Cars.json", json);
        EXPECT_TRUE(rt.runtime().scenes().loadSceneFile(file)) << rt.runtime().scenes().lastError();
        rt.runtime().scenes().activatePending();
        return *rt.runtime().activeScene();
    }
    // The key stays down over all following frames until a test sets it to false.
    void hold(engine::Key key) { rt.runtime().input().setKey(key, true); }

    // Must stay declared before `rt`, whose initializer reads assets.root(). Members are destroyed
    // in reverse, so the runtime also goes before the assets.
    TempAssets assets{"TestCars"};
    TestRuntime rt{registerTestCars, assets.root()};
};

// %SHAPE% stands right after the type, so the text put there is either empty or starts with a
// comma. The wheels lie ahead of, level with and behind the car's origin, one for each case of z.
const char* kRearDrive = R"({"objects": [{"name": "Car", "components": [{"type": "RearWheelDrive" %SHAPE%}],
  "children": [
    {"name": "FL", "position": [-1, 0, 1.5], "components": [{"type": "WheelCollider"}]},
    {"name": "FR", "position": [1, 0, 1.5], "components": [{"type": "WheelCollider"}]},
    {"name": "Mid", "position": [1, 0, 0], "components": [{"type": "WheelCollider"}]},
    {"name": "RL", "position": [-1, 0, -1.5], "components": [{"type": "WheelCollider"}]}]}]})";

std::string rearDrive(const std::string& shape) {
    std::string s = kRearDrive;
    // 7 is the length of "%SHAPE%". The replacement works on a copy, so the template can be used
    // again.
    s.replace(s.find("%SHAPE%"), 7, shape);
    return s;
}

}  // namespace

TEST_F(TestCars, RearWheelDriveSteersTheFrontDrivesTheRearAndLeavesAWheelAtZ0Alone) {
    engine::Scene& s = load(rearDrive(""));
    hold(engine::Key::Right);
    hold(engine::Key::Up);
    rt.frames(2);
    auto wheel = [&](const char* n) { return s.find(std::string("Car/") + n)->getComponent<engine::WheelCollider>(); };
    // The sign of the wheel's local z decides its part: above 0 it steers to 30 degrees, below 0
    // it gets the torque of 300, and at exactly 0 it gets neither.
    EXPECT_FLOAT_EQ(wheel("FL")->steerAngle, 30);
    EXPECT_FLOAT_EQ(wheel("FR")->motorTorque, 0);
    EXPECT_FLOAT_EQ(wheel("RL")->motorTorque, 300);
    EXPECT_FLOAT_EQ(wheel("RL")->steerAngle, 0);
    EXPECT_FLOAT_EQ(wheel("Mid")->steerAngle, 0);
    EXPECT_FLOAT_EQ(wheel("Mid")->motorTorque, 0);
    EXPECT_EQ(s.find("Car/FL")->transform().childCount(), 0u) << "no wheel shape, no meshes";
}

TEST_F(TestCars, RearWheelDriveCopiesItsWheelShapeOntoEveryWheelMirroredOnTheLeft) {
    engine::Scene& s = load(rearDrive(R"(, "wheelShape": "Rim")"));
    rt.frames(2);
    engine::Transform& left = *s.find("Car/FL")->transform().child(0);
    engine::Transform& right = *s.find("Car/FR")->transform().child(0);
    // Only x changes sign, which mirrors the rim (1, 2, 3) to (-1, 2, 3) for the wheel on the
    // negative x side.
    EXPECT_EQ(left.localScale(), glm::vec3(-1, 2, 3));
    EXPECT_EQ(right.localScale(), glm::vec3(1, 2, 3));
    glm::vec3 pose;
    glm::quat turn;
    s.find("Car/FR")->getComponent<engine::WheelCollider>()->getWorldPose(pose, turn);
    EXPECT_NEAR(glm::distance(right.position(), pose), 0, 1e-4f) << "the copy follows its wheel";
}

TEST_F(TestCars, CarDriveWithNoKeyHeldStillTakesAwaySidewaysSlidingAndPullsDown) {
    engine::Scene& s = load(R"({"objects": [{"name": "Box", "rotation": [0, 90, 0], "components": [
        {"type": "Rigidbody", "mass": 2, "useGravity": false}, {"type": "BoxCollider"},
        {"type": "CarDrive", "speed": 1, "turnSpeed": 1, "gravityMultiplier": 1}]}]})");
    auto* body = s.find("Box")->getComponent<engine::Rigidbody>();
    rt.frames(1, engine::Time::kFixedDeltaTime);
    // Setting the velocity also clears the downward speed gained in the first step, so the y
    // checked below comes from a single step: 10 N on 2 kg, or 5 × the step time. The body's own
    // gravity is off.
    body->setVelocity({2, 0, 5});  // facing +x: 2 along, 5 sideways
    rt.frames(1, engine::Time::kFixedDeltaTime);
    const glm::vec3 v = body->velocity();
    EXPECT_NEAR(v.x, 2, 1e-4f);
    EXPECT_NEAR(v.z, 0, 1e-4f);
    EXPECT_NEAR(v.y, -10.0f / 2 * engine::Time::kFixedDeltaTime, 1e-4f) << "10 × gravityMultiplier of extra weight";
}

TEST_F(TestCars, CarDrivePushesAlongItsForwardAxisWithWWinningOverS) {
    engine::Scene& s = load(R"({"objects": [{"name": "Box", "components": [
        {"type": "Rigidbody", "mass": 1, "useGravity": false}, {"type": "BoxCollider"},
        {"type": "CarDrive", "speed": 2, "turnSpeed": 1, "gravityMultiplier": 0}]}]})");
    auto* body = s.find("Box")->getComponent<engine::Rigidbody>();
    hold(engine::Key::W);
    hold(engine::Key::S);
    rt.frames(2, engine::Time::kFixedDeltaTime);
    // Speed 2 × 10 gives 20 N. Had the two keys cancelled out the velocity would be 0, and had S
    // won it would be negative.
    EXPECT_NEAR(body->velocity().z, 2 * (2 * 10 * engine::Time::kFixedDeltaTime), 1e-4f) << "two steps of 20 N forward on 1 kg";
    EXPECT_NEAR(body->velocity().x, 0, 1e-4f);
}

TEST_F(TestCars, WheelMovementDrivesAndSteersTheFrontBrakesAllFourAndMovesTheMeshes) {
    // Only two of the four mesh transforms are given, so the component also has to run with the
    // other two unset.
    engine::Scene& s = load(R"({"objects": [{"name": "Car", "components": [
        {"type": "WheelMovement", "frontLeftWheelCollider": "/Car/FL", "frontRightWheelCollider": "/Car/FR",
         "rearLeftWheelCollider": "/Car/RL", "rearRightWheelCollider": "/Car/RR",
         "frontLeftWheelTransform": "/Car/MeshFL", "rearRightWheelTransform": "/Car/MeshRR"}],
      "children": [
        {"name": "FL", "position": [-1, 0, 1.5], "components": [{"type": "WheelCollider"}]},
        {"name": "FR", "position": [1, 0, 1.5], "components": [{"type": "WheelCollider"}]},
        {"name": "RL", "position": [-1, 0, -1.5], "components": [{"type": "WheelCollider"}]},
        {"name": "RR", "position": [1, 0, -1.5], "components": [{"type": "WheelCollider"}]},
        {"name": "MeshFL"}, {"name": "MeshRR"}]}]})");
    hold(engine::Key::Left);
    hold(engine::Key::W);
    hold(engine::Key::Space);
    rt.frames(2, engine::Time::kFixedDeltaTime);
    auto wheel = [&](const char* n) { return s.find(std::string("Car/") + n)->getComponent<engine::WheelCollider>(); };
    // Left steers to the negative side. The torque of 50 is still applied while Space brakes,
    // since drive and brake are set independently.
    EXPECT_FLOAT_EQ(wheel("FL")->steerAngle, -30);
    EXPECT_FLOAT_EQ(wheel("FR")->motorTorque, 50);
    EXPECT_FLOAT_EQ(wheel("RL")->motorTorque, 0);
    EXPECT_FLOAT_EQ(wheel("RL")->steerAngle, 0);
    for (const char* n : {"FL", "FR", "RL", "RR"}) EXPECT_FLOAT_EQ(wheel(n)->brakeTorque, 3000) << n;
    glm::vec3 pose;
    glm::quat turn;
    wheel("RR")->getWorldPose(pose, turn);
    EXPECT_NEAR(glm::distance(s.find("Car/MeshRR")->transform().position(), pose), 0, 1e-4f);

    // Only Space is released. The brake torque must fall back to 0 by itself, which shows that it
    // follows the key and does not stay at its last value.
    rt.runtime().input().setKey(engine::Key::Space, false);
    rt.frames(2, engine::Time::kFixedDeltaTime);
    EXPECT_FLOAT_EQ(wheel("RR")->brakeTorque, 0);
}
