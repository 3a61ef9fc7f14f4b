#include "physics/PhysicsStage.h"

#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"
#include "scene/Scene.h"

namespace engine {

namespace {

// Colliders and bodies of a tree, in the order a fresh scene would enable them.
template <class F>
void forEachPhysicsPart(GameObject& o, F&& f) {
    for (const auto& c : o.components())
        if (dynamic_cast<Collider*>(c.get()) || dynamic_cast<Rigidbody*>(c.get()) || dynamic_cast<WheelCollider*>(c.get()))
            f(*c);
    for (Transform* child : o.transform().children()) forEachPhysicsPart(child->gameObject(), f);
}

}  // namespace

void PhysicsStage::fixedStep(Scene& scene, float dt) {
    if (PhysicsWorld* world = scene.findService<PhysicsWorld>()) world->step(dt);
}

void PhysicsStage::sceneUnloading(Scene& scene) {
    PhysicsWorld* world = scene.findService<PhysicsWorld>();
    if (!world) return;
    world->setUnloading(true);
    // Objects kept across the load leave this world quietly and join the next scene's.
    for (GameObject* root : scene.rootObjects())
        if (root->keptAcrossLoads()) forEachPhysicsPart(*root, [](Component& c) { c.onDisable(); });
}

void PhysicsStage::sceneActivated(Scene& scene) {
    for (GameObject* root : scene.rootObjects())
        if (root->keptAcrossLoads())
            forEachPhysicsPart(*root, [](Component& c) {
                if (c.isActiveAndEnabled()) c.onEnable();
            });
}

PhysicsStage& physicsStage() {
    static PhysicsStage stage;
    return stage;
}

}  // namespace engine
