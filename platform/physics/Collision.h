#pragma once
// What a hook or a query learns about the other collider.
#include <glm/glm.hpp>

#include <string_view>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Passed to onCollisionEnter: the other collider and where the two touch.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the body the other collider belongs to, if any
    glm::vec3 point{0.0f};           // a contact point, world space
    glm::vec3 normal{0.0f};          // contact normal pointing from the other collider towards this one
    glm::vec3 relativeVelocity{0.0f};

    GameObject& gameObject() const;  // the other collider's object
    Transform& transform() const;
    bool compareTag(std::string_view tag) const;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;

    GameObject& gameObject() const;
    Transform& transform() const;
};

}  // namespace engine
