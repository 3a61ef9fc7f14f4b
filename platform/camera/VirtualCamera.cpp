#include "camera/VirtualCamera.h"

#include <cmath>

#include "camera/Camera.h"
#include "scene/Scene.h"

namespace engine {
namespace {

CameraPose mixPoses(const CameraPose& a, const CameraPose& b, float t) {
    return {glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t), glm::mix(a.fieldOfView, b.fieldOfView, t)};
}

float easeInOut(float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

CameraPose VirtualCamera::pose() const {
    return {transform().position(), transform().rotation(), fieldOfView};
}

CameraPose VirtualCamera::updatePose(float dt) {
    Transform& t = transform();
    if (Transform* target = follow.get()) {
        const glm::vec3 wanted = target->position() + target->rotation() * followOffset;
        const float k = (damping > 0 && placed_) ? 1.0f - std::exp(-3.0f * dt / damping) : 1.0f;
        t.setPosition(glm::mix(t.position(), wanted, k));
    }
    if (Transform* target = lookAt.get()) {
        const glm::vec3 dir = target->position() + lookAtOffset - t.position();
        if (glm::length(dir) > 1e-4f) t.lookAt(target->position() + lookAtOffset);
    }
    placed_ = true;
    return pose();
}

void CameraBrain::step(float dt) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : scene().findObjectsOfType<VirtualCamera>()) {
        if (!v->enabled()) continue;
        v->updatePose(dt);
        // Among equals the live one stays live; otherwise the first found wins.
        if (!best || v->priority > best->priority || (v->priority == best->priority && v == live_.get())) best = v;
    }
    Camera* camera = getComponent<Camera>();
    const CameraPose current{transform().position(), transform().rotation(), camera ? camera->fieldOfView : 60};
    if (best != live_.get()) {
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
        if (VirtualCamera* outgoing = from_.get()) frozenFrom_ = outgoing->pose();
        if (t >= 1) {
            blending_ = false;
            from_ = nullptr;
        } else {
            target = mixPoses(frozenFrom_, target, easeInOut(t));
        }
    }
    transform().setPositionAndRotation(target.position, target.rotation);
    if (camera) camera->fieldOfView = target.fieldOfView;
}

void updateCameraBrains(Scene& scene, float dt) {
    for (CameraBrain* b : scene.findObjectsOfType<CameraBrain>())
        if (b->enabled()) b->step(dt);
}

}  // namespace engine
