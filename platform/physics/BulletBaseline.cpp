/*
 * Sets up a private Bullet world of fixed, non-responding boxes and kinematic boxes that are moved
 * by hand, then counts the pairs that touch. The constructor fills the world, placeMover changes a
 * pose, step runs collision detection, and touchingPairs reads the contacts that step left behind.
 * A new pose therefore shows in the count only after the next step.
 */
#include "physics/BulletBaseline.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

// Member order matters: the world points at the members above it and, as members are destroyed in
// reverse, goes before them. The shapes are placeholders until the constructor sets their size.
struct BulletCrossingBaseline::Parts {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape volumeShape{btVector3(1, 1, 1)};
    btBoxShape moverShape{btVector3(1, 1, 1)};
    std::vector<std::unique_ptr<btCollisionObject>> volumes;
    std::vector<std::unique_ptr<btRigidBody>> movers;
};

BulletCrossingBaseline::BulletCrossingBaseline(const std::vector<glm::vec3>& volumes, glm::vec3 volumeSize,
                                               const std::vector<glm::vec3>& movers, glm::vec3 moverSize)
    : parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    // Bullet then refreshes bounds for active objects only, so the sleeping volumes cost nothing
    // here in a step.
    p.world.setForceUpdateAllAabbs(false);
    // Bullet takes half extents, so a size of 2 becomes 1.
    p.volumeShape = btBoxShape(btVector3(volumeSize.x, volumeSize.y, volumeSize.z) * 0.5f);
    p.moverShape = btBoxShape(btVector3(moverSize.x, moverSize.y, moverSize.z) * 0.5f);
    for (const glm::vec3& at : volumes) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&p.volumeShape);
        o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
        o->forceActivationState(ISLAND_SLEEPING);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        // Sensors pair with the kinematic group, which Bullet's default filter otherwise keeps from static things.
        p.world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        p.volumes.push_back(std::move(o));
    }
    for (const glm::vec3& at : movers) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &p.moverShape);
        auto b = std::make_unique<btRigidBody>(info);
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Set before the body is added, because Bullet puts a body of zero mass to sleep on adding
        // unless this state prevents it. An active mover also keeps its pairs with sleeping
        // volumes tested.
        b->forceActivationState(DISABLE_DEACTIVATION);
        const btTransform t(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
        b->setWorldTransform(t);
        b->setInterpolationWorldTransform(t);
        p.world.addRigidBody(b.get());
        p.movers.push_back(std::move(b));
    }
}

BulletCrossingBaseline::~BulletCrossingBaseline() {
    // The world holds plain pointers, so everything is taken out before Parts frees the objects,
    // which happens ahead of the world itself.
    for (auto& b : parts_->movers) parts_->world.removeRigidBody(b.get());
    for (auto& o : parts_->volumes) parts_->world.removeCollisionObject(o.get());
}

void BulletCrossingBaseline::placeMover(size_t index, glm::vec3 position) {
    parts_->movers[index]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(position.x, position.y, position.z)));
}

// Zero substeps makes Bullet advance once by exactly dt instead of saving time up for fixed steps.
void BulletCrossingBaseline::step(float dt) { parts_->world.stepSimulation(dt, 0); }

size_t BulletCrossingBaseline::touchingPairs() const {
    size_t n = 0;
    btCollisionDispatcher& d = parts_->dispatcher;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            // Bullet also keeps points that are still slightly apart, with a positive distance.
            // One point at or below zero counts the pair, and the break stops it counting twice.
            if (m->getContactPoint(j).getDistance() <= 0) {
                ++n;
                break;
            }
        }
    }
    return n;
}

}  // namespace engine
