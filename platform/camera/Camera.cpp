/*
 * Converts between world space and screen pixels for a left-handed perspective camera placed by
 * its object's transform. The view and projection matrices carry a world point to the screen; the
 * way back inverts the same geometry by hand from the field of view and the aspect, and picking
 * rays are built on it.
 */
#include "camera/Camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "scene/Runtime.h"
#include "scene/Scene.h"

namespace engine {

glm::vec2 Camera::pixelSize() const { return runtime().input().screenSize(); }

float Camera::aspect() const {
    const glm::vec2 s = pixelSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 p = t.position();
    return glm::lookAtLH(p, p + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const {
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1);
    const glm::vec4 clip = projectionMatrix() * view;
    // A point in the camera's own plane has w = 0 and is put at the screen centre instead of being
    // divided by zero.
    const glm::vec2 ndc = clip.w != 0 ? glm::vec2(clip) / clip.w : glm::vec2(0);
    return {(ndc * 0.5f + 0.5f) * pixelSize(), view.z};
}

glm::vec3 Camera::screenToWorldPoint(glm::vec3 screen) const {
    const glm::vec2 size = pixelSize();
    const glm::vec2 ndc = glm::vec2(screen) / glm::max(size, glm::vec2(1)) * 2.0f - 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Half the view's height at depth z is z times tanHalf: at 60 degrees and z = 10 the top edge
    // lies 5.77 units above the axis.
    const glm::vec3 view(ndc.x * tanHalf * aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * view;
}

Ray Camera::screenPointToRay(glm::vec2 screen) const {
    const glm::vec3 nearPoint = screenToWorldPoint({screen, nearClipPlane});
    const glm::vec3 farPoint = screenToWorldPoint({screen, nearClipPlane + 1});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Camera* Camera::main(const Scene& scene) {
    for (Camera* c : scene.objectsOfType<Camera>())
        if (c->enabled() && c->gameObject().compareTag("MainCamera")) return c;
    for (Camera* c : scene.objectsOfType<Camera>())
        if (c->enabled()) return c;
    return nullptr;
}

}  // namespace engine
