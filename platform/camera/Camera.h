#pragma once
// A perspective camera looking along its object's forward axis (+z). Screen
// points are pixels with the origin at the bottom-left; their z is the
// distance in front of the camera along its forward axis.
#include <glm/glm.hpp>

#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
};

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 500;

    static void fields(FieldList<Camera>& f) {
        f("fieldOfView", &Camera::fieldOfView)("nearClipPlane", &Camera::nearClipPlane)("farClipPlane", &Camera::farClipPlane);
    }

    // The screen in pixels (the window's drawable size, or 1080x1920 headless).
    glm::vec2 pixelSize() const;
    float aspect() const;

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    glm::vec3 worldToScreenPoint(glm::vec3 world) const;
    glm::vec3 screenToWorldPoint(glm::vec3 screen) const;
    Ray screenPointToRay(glm::vec2 screen) const;

    // The camera on the object tagged "MainCamera", else the first active camera.
    static Camera* main(const Scene& scene);
};

}  // namespace engine
