#pragma once
// A pedestrian: walks across the road once its crosswalk sets it going, and
// ends the run when the truck touches it, collapsing as a ragdoll.
#include <vector>

#include "anim/Animator.h"
#include "engine.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

namespace game {

class PlayerController;

class Human : public engine::Component {
public:
    bool isAction = false;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void fields(engine::FieldList<Human>& f) { f("isAction", &Human::isAction); }

    static constexpr float kSpeed = 3;

private:
    float speed = kSpeed;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<PlayerController> player;
};

// On the child that holds the pedestrian's animated body: switches between
// the animation (parts kinematic, colliders off) and physics (parts
// simulated, held by their joints, colliders on).
class Ragdoll : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    std::vector<engine::Ref<engine::Rigidbody>> ragdollBodies;
    std::vector<engine::Ref<engine::Collider>> ragdollColliders;

    void start() override;
    void ToggleRagdoll(bool state);

    static void fields(engine::FieldList<Ragdoll>& f) { f("animator", &Ragdoll::animator); }
};

}  // namespace game
