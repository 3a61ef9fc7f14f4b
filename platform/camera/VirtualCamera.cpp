/*
 * Decides each frame where the real camera stands. A brain's step first moves the enabled virtual
 * cameras, picks one by priority, starts or advances a blend when the pick changes, adds the shake
 * and writes the result to its own object. Poses around a focus are blended as direction and
 * distance from that focus, others component by component. The brain keeps the live camera, the
 * outgoing one and the blend's clock between frames, so it has to be stepped once per frame.
 */
#include "camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "camera/Camera.h"
#include "scene/Scene.h"

namespace engine {
namespace {

CameraPose mixPoses(const CameraPose& a, const CameraPose& b, float t) {
    return {glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t), glm::mix(a.fieldOfView, b.fieldOfView, t)};
}

// The direction a fraction t of the way from unit vector a to unit vector b,
// turning about their common normal (any normal when they are opposite).
glm::vec3 slerpDirection(glm::vec3 a, glm::vec3 b, float t) {
    const float cosAngle = glm::clamp(glm::dot(a, b), -1.0f, 1.0f);
    // Nearly parallel vectors have a cross product too short to give a dependable axis, and a
    // plain mix is as good over so small an angle.
    if (cosAngle > 0.9999f) return glm::normalize(glm::mix(a, b, t));
    glm::vec3 axis = glm::cross(a, b);
    // Opposite vectors have no common normal, so one is made from a world axis that is not close
    // to a: x when a is nearly vertical, else y.
    if (glm::length(axis) < 1e-4f) axis = glm::cross(a, std::abs(a.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
    return glm::angleAxis(std::acos(cosAngle) * t, glm::normalize(axis)) * a;
}

float easeInOut(float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    // Smoothstep, with zero slope at both ends: 0.25 gives 0.156, 0.5 gives 0.5.
    return t * t * (3 - 2 * t);
}

}  // namespace

CameraPose blendPoses(const CameraPose& a, const CameraPose& b, float t) {
    if (!b.hasFocus) return mixPoses(a, b, t);
    // A pose without a focus looks at the point straight ahead, as far as b's focus.
    const glm::vec3 fromFocus =
        a.hasFocus ? a.focus : a.position + a.rotation * glm::vec3(0, 0, glm::length(b.focus - a.position));
    const glm::vec3 fromOffset = a.position - fromFocus, toOffset = b.position - b.focus;
    const float fromDistance = glm::length(fromOffset), toDistance = glm::length(toOffset);
    // A camera sitting on its focus has no direction to swing from, and dividing by its distance
    // would fail.
    if (fromDistance < 1e-4f || toDistance < 1e-4f) return mixPoses(a, b, t);

    CameraPose pose;
    pose.hasFocus = true;
    pose.focus = glm::mix(fromFocus, b.focus, t);
    pose.position = pose.focus + slerpDirection(fromOffset / fromDistance, toOffset / toDistance, t) *
                                     glm::mix(fromDistance, toDistance, t);
    const glm::vec3 forward = glm::normalize(pose.focus - pose.position);
    pose.rotation = std::abs(forward.y) < 0.999f ? glm::quatLookAtLH(forward, glm::vec3(0, 1, 0))
                                                 : glm::slerp(a.rotation, b.rotation, t);  // straight down: no up to keep
    pose.fieldOfView = glm::mix(a.fieldOfView, b.fieldOfView, t);
    return pose;
}

CameraPose VirtualCamera::pose() const {
    CameraPose p{transform().position(), transform().rotation(), fieldOfView};
    if (const Transform* target = lookAt.get()) {
        p.hasFocus = true;
        p.focus = target->position() + lookAtOffset;
    }
    return p;
}

CameraPose VirtualCamera::updatePose(float dt) {
    Transform& t = transform();
    if (Transform* target = follow.get()) {
        const glm::vec3 wanted = target->position() + target->rotation() * followOffset;
        // Exponential approach that does not depend on the frame rate: after `damping` seconds
        // about 95% of the gap is closed (1 - e^-3), whether in one step or sixty. The first
        // update jumps straight to the target, so the camera does not drift in from where its
        // object was placed.
        const float k = (damping > 0 && placed_) ? 1.0f - std::exp(-3.0f * dt / damping) : 1.0f;
        t.setPosition(glm::mix(t.position(), wanted, k));
    }
    // Runs after the follow step because the direction depends on the new position. A target at
    // the camera's own position gives no direction, and the rotation stays as it was.
    if (Transform* target = lookAt.get()) {
        const glm::vec3 dir = target->position() + lookAtOffset - t.position();
        if (glm::length(dir) > 1e-4f) t.lookAt(target->position() + lookAtOffset);
    }
    placed_ = true;
    return pose();
}

void CameraBrain::shake(float amplitude, float seconds) {
    shakeAmplitude_ = amplitude;
    shakeSeconds_ = shakeLeft_ = std::max(seconds, 0.0f);
}

void CameraBrain::step(float dt) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : scene().objectsOfType<VirtualCamera>()) {
        if (!v->enabled()) continue;
        v->updatePose(dt);
        // Among equals the live one stays live; otherwise the first found wins.
        if (!best || v->priority > best->priority || (v->priority == best->priority && v == live_.get())) best = v;
    }
    Camera* camera = getComponent<Camera>();
    const CameraPose current{transform().position(), transform().rotation(), camera ? camera->fieldOfView : 60};
    if (best != live_.get()) {
        // With no live camera before, as on the first step, there is nothing to blend from and the
        // view cuts.
        if (live_ && blendTime > 0) {
            from_ = blending_ ? nullptr : live_;  // a cut blend continues from where the camera is
            frozenFrom_ = current;
            blending_ = true;
            elapsed_ = 0;
        } else {
            blending_ = false;
        }
        live_ = best;
    }
    if (!best) return;

    CameraPose target = best->pose();
    if (blending_) {
        elapsed_ += dt;
        const float t = blendTime > 0 ? elapsed_ / blendTime : 1.0f;
        // The outgoing camera goes on moving during the blend, so its pose is read again each
        // step. Once the reference is empty, the last pose read stays in use.
        if (VirtualCamera* outgoing = from_.get()) frozenFrom_ = outgoing->pose();
        if (t >= 1) {
            blending_ = false;
            from_ = nullptr;
        } else {
            target = blendPoses(frozenFrom_, target, easeInOut(t));
        }
    }
    if (shakeLeft_ > 0) {
        shakeLeft_ = std::max(shakeLeft_ - dt, 0.0f);
        // Three unrelated sines make an even tremble with no random numbers, so runs repeat.
        const float t = shakeSeconds_ - shakeLeft_, fade = shakeLeft_ / shakeSeconds_;
        const glm::vec3 tremble{std::sin(t * 53.0f), std::sin(t * 41.0f + 1.3f), std::sin(t * 67.0f + 2.1f)};
        target.position += tremble * (shakeAmplitude_ * fade);
    }
    transform().setPositionAndRotation(target.position, target.rotation);
    if (camera) camera->fieldOfView = target.fieldOfView;
}

void updateCameraBrains(Scene& scene, float dt) {
    for (CameraBrain* b : scene.objectsOfType<CameraBrain>())
        if (b->enabled()) b->step(dt);
}

}  // namespace engine
