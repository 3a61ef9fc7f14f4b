#pragma once
// Virtual cameras: camera poses that follow and look at targets. The camera
// brain on the real camera shows the live one of highest priority and blends
// to a new one when that changes.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

struct CameraPose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;
    // The point the pose looks at, when it looks at a target: a blend keeps
    // the camera turned to a point between the two, so a followed object
    // stays in the picture all through the blend.
    bool hasFocus = false;
    glm::vec3 focus{0};
};

// The pose a blend from `a` to `b` shows at eased progress `t` (0 … 1). When
// `b` looks at a target the camera swings around the blended focus point,
// its distance blended, always looking at it; otherwise position, rotation
// and field of view are mixed.
CameraPose blendPoses(const CameraPose& a, const CameraPose& b, float t);

class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;            // none: the virtual camera stays where its object is
    Ref<Transform> lookAt;            // none: it keeps its object's rotation
    glm::vec3 followOffset{0, 3, -8};  // in the followed target's own axes
    glm::vec3 lookAtOffset{0, 1, 0};   // in world axes, added to the target's position
    float fieldOfView = 60;
    float damping = 0;  // seconds to close most of the gap to the target; 0 follows rigidly

    static void fields(FieldList<VirtualCamera>& f) {
        f("priority", &VirtualCamera::priority)("follow", &VirtualCamera::follow)("lookAt", &VirtualCamera::lookAt)(
            "followOffset", &VirtualCamera::followOffset)("lookAtOffset", &VirtualCamera::lookAtOffset)(
            "fieldOfView", &VirtualCamera::fieldOfView)("damping", &VirtualCamera::damping);
    }

    // Moves the virtual camera's object to its pose for this frame and returns it.
    CameraPose updatePose(float dt);
    CameraPose pose() const;

private:
    bool placed_ = false;
};

// On the object with the Camera: drives it from the virtual cameras.
class CameraBrain : public Component {
public:
    float blendTime = 1.0f;  // seconds, eased in and out

    static void fields(FieldList<CameraBrain>& f) { f("blendTime", &CameraBrain::blendTime); }

    VirtualCamera* liveCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }

    // Shakes the camera about its pose for `seconds`, by up to `amplitude`
    // world units at first and dying away to nothing; a new shake replaces
    // one under way. The shake moves the camera only, never a virtual camera.
    void shake(float amplitude, float seconds);
    bool isShaking() const { return shakeLeft_ > 0; }

    // Picks the live virtual camera, advances the blend and places the camera.
    void step(float dt);

private:
    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;   // the outgoing camera, while it lives
    CameraPose frozenFrom_;     // the pose blended from when the outgoing one is gone or a blend was cut
    bool blending_ = false;
    float elapsed_ = 0;
    float shakeAmplitude_ = 0, shakeSeconds_ = 0, shakeLeft_ = 0;
};

// Steps every camera brain of the scene (the runtime's late update).
class Scene;
void updateCameraBrains(Scene& scene, float dt);

}  // namespace engine
