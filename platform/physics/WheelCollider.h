#pragma once
// A wheel as a ray-cast suspension acting on the rigid body of its vehicle
// (the nearest body on its object or a parent). Each physics step the wheel
// casts a ray down its own axis from `center`; where it meets the ground the
// suspension pushes the body up and the tyre pushes it along (motor torque),
// holds it back (brake torque) and stops it sliding sideways.
//
// The suspension spring pushes the wheel towards `targetPosition` of its
// travel (0 fully extended, 1 fully compressed), where it carries exactly the
// wheel's sprung mass: force = sprung mass × g + spring × (compression −
// target compression) + damper × compression speed, never pulling.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

namespace fieldcodec {
// In a scene file: {"spring": 35000, "damper": 4500, "targetPosition": 0.5}; keys left out keep their values.
template <>
struct Codec<JointSpring> {
    static constexpr const char* name = "spring";
    static void read(const nlohmann::json& j, JointSpring& out, FieldContext& ctx);
};
}  // namespace fieldcodec

class WheelCollider : public Component {
public:
    ~WheelCollider() override;

    // Read every step; set them freely.
    glm::vec3 center{0.0f};           // top of the suspension travel, local to the wheel's object
    float radius = 0.5f;
    float mass = 20.0f;
    float suspensionDistance = 0.3f;  // length of the travel
    float forceAppPointDistance = 0;  // where forces act: up from the bottom of the wheel
    JointSpring suspensionSpring;
    float steerAngle = 0;   // degrees about the wheel's up axis
    float motorTorque = 0;  // newton metres, positive drives forward
    float brakeTorque = 0;  // newton metres, always opposes rolling
    float sidewaysStiffness = 1.0f;
    float forwardStiffness = 1.0f;

    // The share of the body's mass this wheel carries (the body's mass over
    // its wheels, unless set).
    float sprungMass() const;
    void setSprungMass(float m) { sprungMassOverride_ = m; }

    bool isGrounded() const { return grounded_; }
    float rpm() const;
    // Compression of the suspension: 0 fully extended … suspensionDistance.
    float compression() const { return compression_; }

    // Where the wheel's centre is now and how it is turned (steering and rolling).
    void getWorldPose(glm::vec3& position, glm::quat& rotation) const;

    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

    static void fields(FieldList<WheelCollider>& f);

private:
    friend class PhysicsWorld;
    void simulate(PhysicsWorld& world, float dt);

    PhysicsWorld* world_ = nullptr;
    float sprungMassOverride_ = -1.0f;
    float sprungShare_ = 0;  // as computed at the last step
    bool grounded_ = false;
    float compression_ = 0;
    float angularVelocity_ = 0;  // radians per second about the axle
    float spinDegrees_ = 0;
};

}  // namespace engine
