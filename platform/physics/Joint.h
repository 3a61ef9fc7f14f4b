#pragma once
// Joints: hold the rigid body on their object to another body (or to the
// world) at an anchor, with limits on how far it may turn there. A ragdoll
// is bodies held together by these.
//
//   {"type": "CharacterJoint", "connectedBody": "../Torso", "anchor": [0, 0.3, 0],
//    "axis": [0, 1, 0], "swingLimit": 40, "twistLimit": 20}
//
// The anchor and the axis are in the object's own space. Where the anchor
// sits on the connected body is taken once, when the joint first connects,
// so the two bodies keep the pose they had then as the joint's rest pose.
// Both bodies may be kinematic (the joint then waits, holding nothing, until
// one of them is simulated). A joint whose body or connected body goes away
// lets go; it never reaches a destroyed body.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct JointProxy;
}

class Joint : public Component {
public:
    enum class Kind { Hinge, Character };

    ~Joint() override;

    Ref<Rigidbody> connectedBody;  // none: the joint holds its body to the world
    glm::vec3 anchor{0.0f};
    glm::vec3 axis{1.0f, 0.0f, 0.0f};

    virtual Kind kind() const = 0;
    // Whether the constraint is in the simulation now.
    bool connected() const;

    void onEnable() override;
    void onDisable() override;

protected:
    template <class C>
    static void jointFields(FieldList<C>& f) {
        f("connectedBody", static_cast<Ref<Rigidbody> C::*>(&Joint::connectedBody))(
            "anchor", static_cast<glm::vec3 C::*>(&Joint::anchor))("axis", static_cast<glm::vec3 C::*>(&Joint::axis));
    }

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    physics_detail::JointProxy* proxy_ = nullptr;
};

// Turns about `axis` only, between `limitMin` and `limitMax` degrees (a knee, an elbow).
class HingeJoint : public Joint {
public:
    float limitMin = -45;
    float limitMax = 45;
    Kind kind() const override { return Kind::Hinge; }
    static void fields(FieldList<HingeJoint>& f) {
        jointFields(f);
        f("limitMin", &HingeJoint::limitMin)("limitMax", &HingeJoint::limitMax);
    }
};

// A ball joint: `axis` may swing within a cone of `swingLimit` degrees and
// twist about itself by `twistLimit` degrees either way (a neck, a shoulder, a hip).
class CharacterJoint : public Joint {
public:
    float swingLimit = 45;
    float twistLimit = 20;
    Kind kind() const override { return Kind::Character; }
    static void fields(FieldList<CharacterJoint>& f) {
        jointFields(f);
        f("swingLimit", &CharacterJoint::swingLimit)("twistLimit", &CharacterJoint::twistLimit);
    }
};

}  // namespace engine
