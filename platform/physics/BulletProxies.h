#pragma once
// Inside the physics layer only: what stands behind each collider and body in
// the Bullet world. Components hold opaque pointers to these.
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "physics/Layers.h"
#include "physics/TriggerOverlaps.h"
#include "scene/Transform.h"

namespace engine {
class Collider;
class GameObject;
class Joint;
class Rigidbody;
}  // namespace engine

namespace engine::physics_detail {

struct BodyProxy;
struct ColliderProxy;

// What a Bullet collision object stands for; kept in its user pointer.
enum class Role : uint8_t {
    Static,     // a solid collider without a body
    Trigger,    // a trigger collider, with or without a body
    Character,  // a character controller's capsule
    Body,       // a rigid body with the solid colliders attached to it
};

struct Participant {
    ColliderProxy* collider = nullptr;  // Static, Trigger, Character
    BodyProxy* body = nullptr;          // Body: itself; Trigger: the body it moves with, if any
    int layer = 0;
    Role role = Role::Static;
    bool kinematic = false;  // Body only
    bool solid = true;       // Body only: false while it has no solid collider

    bool dynamic() const { return role == Role::Body && !kinematic; }
};

inline const Participant* participantOf(const btCollisionObject* o) {
    return o ? static_cast<const Participant*>(o->getUserPointer()) : nullptr;
}

// The fields every step reads come first, in the proxy's first cache line.
struct ColliderProxy {
    Participant participant;
    GameObject* owner = nullptr;  // the collider's object, fixed for its life (its transform with it)
    BodyProxy* body = nullptr;    // the body it is attached to
    Collider* collider = nullptr;
    uint64_t seenChange = UINT64_MAX;
    uint32_t serial = 0;  // changes with every registration, so stale events can be told apart
    uint8_t layer = 0;
    bool ownBody = false;    // `body` is on the collider's own object
    bool bodyChild = false;  // part of the body's compound shape (solid colliders only)
    bool dirty = true;
    uint32_t seenEpoch = 0;
    bool inWorld = false;
    BodyProxy* resolved = nullptr;  // the body it should be attached to, as last looked up
    glm::vec3 scale{1.0f};
    float volume = 1.0f;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own collision object when not a body child
    btTransform childLocal;  // pose relative to the body's frame, when a body child
    OverlapEntry overlap;    // its place in the trigger overlap phase
    bool boundsStale = false;  // a trigger moved since Bullet's bounds of it were last made (queries make them)
};

struct BodyProxy {
    ~BodyProxy() { body.reset(); }  // the body goes before the compound shape it holds

    Participant participant;
    GameObject* owner = nullptr;  // the body's object, as for a collider
    std::unique_ptr<btRigidBody> body;
    ColliderProxy* sole = nullptr;  // the one part, while `direct`
    uint64_t seenChange = UINT64_MAX;
    int depth = 0;  // hierarchy depth, parents write back first
    bool inWorld = false;
    bool dirty = true;
    bool direct = false;  // one part in place: its own shape is the body's, without the compound
    bool parked = false;  // kinematic with no solid part: kept out of Bullet's world, which has nothing to do with it
    Rigidbody* rigidbody = nullptr;
    glm::vec3 com{0.0f};  // centre of mass in the object's unscaled frame
    btVector3 velocityBefore{0, 0, 0}, angularBefore{0, 0, 0};  // as the step found them, for impact speeds
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> children;  // compound child i is children[i]
    uint64_t builds = 0;  // bumped when the body is rebuilt: joints on it take its new centre of mass
};

struct JointProxy {
    Joint* joint = nullptr;
    bool toWorld = true;  // no connected body has been given: held to the world
    std::unique_ptr<btTypedConstraint> constraint;
    BodyProxy* a = nullptr;  // the bodies and their builds the constraint was made for
    BodyProxy* b = nullptr;
    uint64_t buildA = 0, buildB = 0;
    bool framed = false;  // the joint's frame in each object's pose, fixed when it first connects
    btTransform inA, inB;
};

// The collider (and its proxy) a contact or a hit on a collision object
// stands for; `child` names the part of a body.
inline ColliderProxy* partOf(const Participant* p, int child) {
    if (!p) return nullptr;
    if (p->role == Role::Body) {
        if (p->body->direct) return p->body->sole;
        const auto& parts = p->body->children;
        return child >= 0 && static_cast<size_t>(child) < parts.size() ? parts[static_cast<size_t>(child)] : nullptr;
    }
    return p->collider;
}
inline Collider* colliderOf(const Participant* p, int child) {
    const ColliderProxy* part = partOf(p, child);
    return part ? part->collider : nullptr;
}

// Which pairs Bullet looks at: the collision rules of ContactEvents.h. Pairs with a
// trigger in them are left to the overlap phase (TriggerOverlaps.h).
struct PairFilter : btOverlapFilterCallback {
    const LayerMask* layerMatrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct Bullet {
    Bullet();
    ~Bullet();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
};

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform pose(glm::vec3 p, glm::quat q) { return btTransform(toBt(q), toBt(p)); }
// Where an object stands in the world, without its scale.
inline btTransform objectPose(const Transform& t) { return pose(t.position(), t.rotation()); }

}  // namespace engine::physics_detail
