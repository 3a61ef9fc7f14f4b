#pragma once
// Colliders: the shapes an object takes part in physics with. A collider
// without a rigid body on its object or a parent is static; with one it moves
// with that body. A trigger collider is a volume that reports who enters,
// stays and leaves but pushes nothing.
//
// Switching `isTrigger`, the shape or the enabled flag at run time takes
// effect at the next physics step (or the next query).
#include <glm/glm.hpp>

#include <string>
#include <string_view>

#include "scene/Component.h"
#include "scene/GameObject.h"
#include "scene/Registry.h"

namespace engine {

class ContactEvents;
class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderProxy;
}

// The shape of a collider in its object's local space, before scaling.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // box
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule, end to end
    int direction = 1;     // capsule axis: 0 x, 1 y, 2 z

    static ColliderShape box(glm::vec3 center, glm::vec3 size) { return {Kind::Box, center, size, 0.5f, 2.0f, 1}; }
    static ColliderShape sphere(glm::vec3 center, float radius) { return {Kind::Sphere, center, glm::vec3(1.0f), radius, 2.0f, 1}; }
    static ColliderShape capsule(glm::vec3 center, float radius, float height, int direction) {
        return {Kind::Capsule, center, glm::vec3(1.0f), radius, height, direction};
    }
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    glm::vec3 center() const { return center_; }
    void setCenter(glm::vec3 c);

    // The body this collider moves with: the nearest enabled rigid body on its
    // object or a parent. Null for a static collider.
    Rigidbody* attachedRigidbody() const;

    const std::string& tag() const { return gameObject().tag(); }
    bool compareTag(std::string_view t) const { return gameObject().compareTag(t); }

    virtual ColliderShape shape() const = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    // Subclasses call this when their shape values change.
    void shapeChanged();
    // The world this collider takes part in, or null while it is disabled.
    PhysicsWorld* world() const { return world_; }

    template <class C>
    static void colliderFields(FieldList<C>& f) {
        f("isTrigger", static_cast<bool C::*>(&Collider::isTrigger_))("center", static_cast<glm::vec3 C::*>(&Collider::center_));
    }

    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};

private:
    friend class PhysicsWorld;
    friend class ContactEvents;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderProxy* proxy_ = nullptr;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size() const { return size_; }
    void setSize(glm::vec3 s);
    ColliderShape shape() const override;
    static void fields(FieldList<BoxCollider>& f);

private:
    glm::vec3 size_{1.0f};
};

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    ColliderShape shape() const override;
    static void fields(FieldList<SphereCollider>& f);

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void setRadius(float r);
    void setHeight(float h);
    void setDirection(int axis);
    ColliderShape shape() const override;
    static void fields(FieldList<CapsuleCollider>& f);

protected:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
