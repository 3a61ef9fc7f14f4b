/*
 * Turns held keys into forces and torques on the body found at start, once per physics step, and
 * rewrites the velocity in between for grip. Without a body it does nothing.
 */
#include "CarDrive.h"

#include "physics/Rigidbody.h"

namespace game {

namespace {
constexpr float kPush = 10;
}

void CarDrive::start() { rb = getComponent<engine::Rigidbody>(); }

void CarDrive::fixedUpdate() {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    const engine::Input& in = input();
    engine::Transform& t = transform();

    float k = 0;
    if (in.getKey(engine::Key::W))
        k = kPush;
    else if (in.getKey(engine::Key::S))
        k = -kPush;
    if (k != 0) {
        // The vertical part of the forward axis is dropped, so a tilted car is pushed only
        // horizontally.
        const glm::vec3 forward = t.forward();
        body->addForce({forward.x * speed * k, 0, forward.z * speed * k});
    }
    // Grip: no sideways sliding, the vertical speed kept.
    const glm::vec3 velocity = body->velocity();
    // In the car's own axes x is the sideways part: (3, 0, 8) becomes (0, 0, 8) before turning
    // back to world axes.
    glm::vec3 local = t.inverseTransformDirection(velocity);
    local.x = 0;
    const glm::vec3 along = t.transformDirection(local);
    body->setVelocity({along.x, velocity.y, along.z});

    if (in.getKey(engine::Key::A))
        body->addTorque(t.up() * turnSpeed * -kPush);
    else if (in.getKey(engine::Key::D))
        body->addTorque(t.up() * turnSpeed * kPush);

    body->addForce(glm::vec3(0, -1, 0) * gravityMultiplier * kPush);
}

}  // namespace game
