// Wheel colliders carrying a vehicle body, and the character controller.
#include <gtest/gtest.h>

#include "physics/CharacterController.h"
#include "physics/WheelCollider.h"
#include "support/PhysicsScene.h"

using namespace engine;
using namespace testing_support;

namespace {

// Simulates a car on wheel colliders and moves a character among boxes, checking where each ends
// up. The car tests settle the body on its springs, write torques and steer angles into the
// wheels, then step the physics before reading the body back. The character tests read the result
// straight after move(), which applies a displacement at once and returns the sides that were hit.
// In both scenes the ground's top is at y = 0.
class Vehicle : public ::testing::Test {
protected:
    static constexpr float kRadius = 0.4f, kTravel = 0.3f;

    void SetUp() override {
        rt.activate([&](Scene& s) {
            makeBox(s, "ground", {0, -0.5f, 0}, {400, 1, 400}, false);
            car = &makeBox(s, "car", {0, 1, 0}, {2, 1, 4}, false, Body::Dynamic);
            body = car->getComponent<Rigidbody>();
            body->setMass(1000);
            body->setUseGravity(true);
            // The front pair comes first because drive() steers indices 0 and 1. The even spread
            // around the centre gives each wheel 1000 / 4 = 250 of the mass.
            const glm::vec3 corners[] = {{-0.9f, -0.2f, 1.5f}, {0.9f, -0.2f, 1.5f}, {-0.9f, -0.2f, -1.5f}, {0.9f, -0.2f, -1.5f}};
            for (const glm::vec3& at : corners) {
                GameObject& w = s.createObject("wheel", &car->transform());
                w.transform().setLocalPosition(at);
                WheelCollider& wheel = w.addComponent<WheelCollider>();
                wheel.radius = kRadius;
                wheel.suspensionDistance = kTravel;
                wheels.push_back(&wheel);
            }
        });
        rt.run(3.0, Time::kFixedDeltaTime);  // settle on the springs
    }
    // Overwrites both torques on each wheel and the front steer angles, so an argument left out
    // releases the brake or straightens the wheels.
    void drive(float torque, float brake = 0, float steer = 0) {
        for (size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->motorTorque = torque;
            wheels[i]->brakeTorque = brake;
            if (i < 2) wheels[i]->steerAngle = steer;
        }
    }
    PhysicsRuntime rt;
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
};

TEST_F(Vehicle, RestsOnItsSpringsAtTheTargetPosition) {
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->sprungMass(), 250.0f, 1e-3f);
        EXPECT_NEAR(w->compression(), 0.5f * kTravel, 0.01f) << "the spring carries the sprung mass at its target";
        glm::vec3 p;
        glm::quat q;
        w->getWorldPose(p, q);
        EXPECT_NEAR(p.y, kRadius, 0.01f) << "the wheel stands on the ground";
    }
    // The mounts are 0.2 below the car's centre and the wheels hang half the travel lower: 0.2 +
    // 0.4 + 0.15 = 0.75.
    EXPECT_NEAR(car->transform().position().y, 0.2f + kRadius + 0.5f * kTravel, 0.02f);
    EXPECT_LT(glm::length(body->velocity()), 0.01f) << "and stays still";
}

TEST_F(Vehicle, MotorTorqueDrivesItForwardAndBrakeTorqueStopsIt) {
    drive(600);
    rt.run(2.0, Time::kFixedDeltaTime);
    const float speed = body->velocity().z;
    EXPECT_GT(speed, 1.0f);
    EXPECT_NEAR(car->transform().position().x, 0.0f, 0.05f) << "straight ahead";
    float spin = wheels[0]->rpm();
    // Rolling ties spin to speed: 4 units a second over a radius of 0.4 is 10 radians a second,
    // about 95.5 rpm. The tolerance of a tenth leaves room for slip.
    EXPECT_NEAR(spin, speed / kRadius * 60.0f / (2.0f * 3.14159265f), 0.1f * spin);
    drive(0, 5000);
    rt.run(2.0, Time::kFixedDeltaTime);
    EXPECT_LT(std::abs(body->velocity().z), 0.05f);
}

TEST_F(Vehicle, SteeringTheFrontWheelsTurnsTheCar) {
    drive(600, 0, 20);
    rt.run(3.0, Time::kFixedDeltaTime);
    EXPECT_GT(car->transform().position().x, 0.5f) << "a positive steer angle turns right";
    EXPECT_GT(car->transform().eulerAngles().y, 5.0f);
    // A left turn may read as a large angle such as 350, which would pass the check above.
    EXPECT_LT(car->transform().eulerAngles().y, 180.0f);
    glm::vec3 p;
    glm::quat q;
    wheels[0]->getWorldPose(p, q);
    // The axle (unaffected by the rolling) is turned by the steer angle against the car's.
    const glm::vec3 axle = q * glm::vec3(1, 0, 0);
    // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp.
    EXPECT_NEAR(glm::degrees(std::acos(std::clamp(glm::dot(axle, car->transform().right()), -1.0f, 1.0f))), 20.0f, 0.5f);
}

class Walker : public ::testing::Test {
protected:
    void SetUp() override {
        rt.activate([&](Scene& s) {
            makeBox(s, "floor", {0, -0.5f, 0}, {40, 1, 40}, false);
            makeBox(s, "wall", {2, 1, 0}, {1, 2, 40}, false);
            makeBox(s, "zone", {-5, 1, 0}, {2, 2, 2}, true);  // triggers do not block
            GameObject& o = s.createObject("walker");
            // Standing height is 1.0, so this leaves a small gap and sideways moves report no
            // contact below.
            o.transform().setPosition({0, 1.05f, 0});
            controller = &o.addComponent<CharacterController>();
        });
        rt.steps(1);
    }
    PhysicsRuntime rt;
    CharacterController* controller = nullptr;
};

TEST_F(Walker, SlidesAlongAWallItWalksInto) {
    const int flags = controller->move({3, 0, 3});
    const glm::vec3 p = controller->transform().position();
    // The wall's near face is at 2 - 0.5 = 1.5, and the walker's half width of 0.5 holds its
    // centre at 1.0.
    EXPECT_NEAR(p.x, 1.5f - 0.5f, 0.05f) << "stops at the wall";
    EXPECT_NEAR(p.z, 3.0f, 0.05f) << "keeps the motion along the wall";
    EXPECT_NEAR(p.y, 1.05f, 1e-4f);
    EXPECT_EQ(flags, CharacterController::Sides);
}

TEST_F(Walker, FreeMotionIsTakenWholeAndTriggersDoNotBlock) {
    // The zone spans x from -6 to -4 across this path, so a solid box there would stop the walker
    // short.
    EXPECT_EQ(controller->move({-6, 0, 0}), CharacterController::None);
    EXPECT_NEAR(controller->transform().position().x, -6.0f, 1e-5f);
}

TEST_F(Walker, StepsDownOntoTheFloorAndIsGrounded) {
    EXPECT_FALSE(controller->isGrounded());
    controller->move({0, -1, 0});
    EXPECT_TRUE(controller->isGrounded());
    // The tolerance is smaller than the starting gap of 0.05, so a walker that had not moved would
    // fail.
    EXPECT_NEAR(controller->transform().position().y, 1.0f, 0.03f);
}

}  // namespace
