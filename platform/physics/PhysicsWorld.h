#pragma once
// One physics world per scene, created on first use:
//   PhysicsWorld& physics = engine::physics(*this);   // from a component
//   if (auto hit = physics.raycast(origin, {0, -1, 0})) ...
//
// The physics stage steps it at the fixed step: colliders of static and
// kinematic objects that moved are placed from their transforms, the
// simulation runs, dynamic bodies write their transforms back, and then the
// trigger and collision hooks run (see ContactEvents.h for the rules).
#include <glm/glm.hpp>

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "physics/Collision.h"
#include "physics/Layers.h"
#include "scene/Scene.h"

namespace engine {

class Collider;
class Component;
class Joint;
class Rigidbody;
class WheelCollider;
class CharacterController;
class ContactEvents;
namespace physics_detail {
struct Bullet;
struct ColliderProxy;
struct BodyProxy;
struct JointProxy;
class TriggerOverlaps;
}  // namespace physics_detail

class PhysicsWorld : public SceneService {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    Scene& scene() const { return *scene_; }

    // One simulation step of `dt` seconds followed by the contact hooks.
    void step(float dt);

    // The nearest hit along the ray; the direction need not be unit length. A
    // ray that starts inside a collider does not hit that collider.
    std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                                      LayerMask layers = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider that overlaps the sphere, each once.
    std::vector<Collider*> overlapSphere(glm::vec3 center, float radius, LayerMask layers = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    // The same into `out` (cleared first), so a query made every frame keeps its storage.
    void overlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out, LayerMask layers = kAllLayers,
                       QueryTriggers triggers = QueryTriggers::Collide);

    glm::vec3 gravity() const { return gravity_; }
    void setGravity(glm::vec3 g);

    // Which layers touch each other (all of them by default); a body and its parts
    // pair by the layer of the body's object. Queries use masks instead.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const { return (layerMatrix_[static_cast<size_t>(a & 31)] & layerBit(b)) != 0; }

    size_t colliderCount() const { return colliders_.size(); }
    size_t bodyCount() const { return bodies_.size(); }

    // While set, removals run no hooks (the scene is going away).
    void setUnloading(bool unloading) { unloading_ = unloading; }

    // Engine-internal: components register and report changes through these.
    void add(Collider& c);
    void remove(Collider& c, bool runHooks = true);
    void changed(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);
    void changed(Rigidbody& b);
    void add(WheelCollider& w);
    void remove(WheelCollider& w);
    void add(Joint& j);
    void remove(Joint& j);
    physics_detail::Bullet& bullet() { return *bullet_; }
    physics_detail::BodyProxy* bodyProxyOf(const Rigidbody& b) const;
    // Brings pending changes and moved transforms into the simulation, for a
    // query (one that looks at triggers needs their bounds too).
    void sync(bool withTriggers = true);
    // A ray cast that ignores one body (a wheel looking past its own vehicle),
    // against the world as last synced.
    std::optional<RaycastHit> raycastIgnoring(const Rigidbody* ignore, glm::vec3 origin, glm::vec3 direction,
                                              float maxDistance, LayerMask layers, QueryTriggers triggers);
    struct SweepHit {
        float fraction;
        glm::vec3 normal;
    };
    // Sweeps a character controller's capsule from one centre to another.
    std::optional<SweepHit> sweepCapsule(const CharacterController& self, glm::vec3 from, glm::vec3 to);

private:
    friend class ContactEvents;
    friend class WheelCollider;
    void rebuildCollider(physics_detail::ColliderProxy& p, physics_detail::BodyProxy* target);
    void rebuildBody(physics_detail::BodyProxy& b);
    void applyMassProps(physics_detail::BodyProxy& b);
    void placeCollider(physics_detail::ColliderProxy& p);
    void placeBody(physics_detail::BodyProxy& b, bool teleport);
    void unlinkFromBody(physics_detail::ColliderProxy& p);
    void removeFromSimulation(physics_detail::ColliderProxy& p);
    Rigidbody* resolveBody(const Collider& c) const;
    void syncParts();
    // Makes, remakes or lets go of each joint's constraint as its bodies come, go or are rebuilt.
    void syncJoints();
    void releaseJoint(physics_detail::JointProxy& j);
    void writeBack();
    std::optional<RaycastHit> castRay(glm::vec3 origin, glm::vec3 direction, float length, LayerMask layers,
                                      QueryTriggers triggers, const physics_detail::BodyProxy* ignore);

    struct Pools;
    Scene* scene_;
    std::unique_ptr<Pools> pools_;  // before everything that holds proxies
    std::unique_ptr<physics_detail::Bullet> bullet_;
    std::unique_ptr<ContactEvents> events_;
    std::unique_ptr<physics_detail::TriggerOverlaps> overlaps_;
    std::vector<physics_detail::ColliderProxy*> staleBounds_;  // triggers whose bounds in Bullet lag behind
    std::vector<physics_detail::ColliderProxy*> colliders_;
    std::vector<physics_detail::BodyProxy*> bodies_;  // parents before children
    std::unordered_map<const GameObject*, physics_detail::BodyProxy*> bodyByObject_;
    // Nodes of entries whose body left, for the next body to come.
    static constexpr size_t kSpareEntries = 64;
    std::vector<decltype(bodyByObject_)::node_type> spareEntries_;
    std::vector<WheelCollider*> wheels_;
    std::vector<physics_detail::JointProxy*> joints_;
    std::array<LayerMask, kLayerCount> layerMatrix_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    uint64_t seenLayerChanges_ = 0;  // GameObject::layerChanges() as the last sync found it
    uint64_t seenHierarchyChanges_ = UINT64_MAX, seenScaleChanges_ = UINT64_MAX;  // Transform's, likewise
    uint32_t bodyEpoch_ = 1;  // bumped when bodies come or go, so colliders look for theirs again
    bool bodiesSorted_ = true;
    bool unloading_ = false;
    bool queryingSync_ = false;  // bounds must be current at once, not at the next step
    bool triggerBoundsNow_ = false;  // and those of triggers too
};

// The physics world of the component's scene.
PhysicsWorld& physics(const Component& c);

}  // namespace engine
