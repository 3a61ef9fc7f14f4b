/*
 * Moves a capsule by sweeping it through the physics world and sliding along what it hits. The
 * position is worked out in a local variable and written to the transform once, after the sweeps,
 * and the side flags and velocity are kept for later queries. Without a world the offset is
 * applied unchecked.
 */
#include "physics/CharacterController.h"

#include <algorithm>

#include "physics/PhysicsWorld.h"
#include "time/Time.h"

namespace engine {

int CharacterController::move(glm::vec3 offset) {
    Transform& t = transform();
    const glm::vec3 start = t.position();
    PhysicsWorld* w = world();
    if (!w) {
        t.setPosition(start + offset);
        return lastFlags_ = None;
    }
    w->sync(false);  // the sweep passes through triggers
    const glm::vec3 toCenter = t.transformPoint(center_) - start;
    glm::vec3 pos = start;
    glm::vec3 remaining = offset;
    int flags = None;
    // A few sweeps: each runs up to the first obstacle and keeps the part of the
    // motion that runs along its surface.
    for (int i = 0; i < 4; ++i) {
        const float length = glm::length(remaining);
        if (length < 1e-6f) break;
        const glm::vec3 dir = remaining / length;
        const glm::vec3 from = pos + toCenter;
        const auto hit = w->sweepCapsule(*this, from, from + remaining);
        if (!hit) {
            pos += remaining;
            break;
        }
        // Stops short of the surface by the skin width, and never backs up: a hit halfway along a
        // length of 1 with a skin of 0.02 travels 0.48.
        const float travel = std::max(0.0f, hit->fraction * length - skinWidth_);
        pos += dir * travel;
        const glm::vec3 n = hit->normal;
        // A normal with y above 0.7 means a slope of up to about 45 degrees, which counts as
        // ground.
        flags |= n.y > 0.7f ? Below : n.y < -0.7f ? Above : Sides;
        const glm::vec3 rest = remaining - dir * travel;
        // Removes the part that points into the surface: (1, -1, 0) left over on a flat floor
        // becomes (1, 0, 0). What remains after the fourth sweep is dropped.
        remaining = rest - n * glm::dot(rest, n);
    }
    t.setPosition(pos);
    const float dt = time().deltaTime();
    velocity_ = dt > 0 ? (pos - start) / dt : glm::vec3(0.0f);
    return lastFlags_ = flags;
}

// The axis is fixed to Y, so the inherited direction_ has no effect.
ColliderShape CharacterController::shape() const { return ColliderShape::capsule(center_, radius_, height_, 1); }

void CharacterController::fields(FieldList<CharacterController>& f) {
    f("center", static_cast<glm::vec3 CharacterController::*>(&CharacterController::center_))(
        "radius", static_cast<float CharacterController::*>(&CharacterController::radius_))(
        "height", static_cast<float CharacterController::*>(&CharacterController::height_))("skinWidth", &CharacterController::skinWidth_);
}

}  // namespace engine
