#pragma once
// Small helpers for physics tests: a runtime whose frames are exactly one
// physics step, boxes with or without bodies, and a component that records
// every trigger and collision hook it receives.
#include <string>
#include <vector>

#include "physics/Collider.h"
#include "physics/Collision.h"
#include "physics/PhysicsStage.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "support/TestRuntime.h"

namespace testing_support {

enum class Body { None, Kinematic, Dynamic };

inline engine::GameObject& makeBox(engine::Scene& s, const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger,
                                   Body body = Body::None, engine::Transform* parent = nullptr) {
    engine::GameObject& o = s.createObject(name, parent);
    o.transform().setLocalPosition(position);
    auto& box = o.addComponent<engine::BoxCollider>();
    box.setSize(size);
    box.setTrigger(trigger);
    if (body != Body::None) {
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.setKinematic(body == Body::Kinematic);
        rb.setUseGravity(false);
    }
    return o;
}

// Logs "<object> <hook> <other object>" for every physics hook.
struct HookLog : engine::Component {
    std::vector<std::string>* log = nullptr;
    explicit HookLog(std::vector<std::string>& l) : log(&l) {}
    void note(const char* what, const engine::GameObject& other) {
        log->push_back(gameObject().name() + " " + what + " " + other.name());
    }
    void onTriggerEnter(engine::Collider& c) override { note("enter", c.gameObject()); }
    void onTriggerStay(engine::Collider& c) override { note("stay", c.gameObject()); }
    void onTriggerExit(engine::Collider& c) override { note("exit", c.gameObject()); }
    void onCollisionEnter(const engine::Collision& c) override { note("collide", c.gameObject()); }
};

// Moves its object by a fixed world offset every physics step, before the simulation.
struct StepMover : engine::Component {
    glm::vec3 perStep{0.0f};
    void fixedUpdate() override { transform().translate(perStep, engine::Space::World); }
};

inline long countOf(const std::vector<std::string>& log, const std::string& entry) {
    return static_cast<long>(std::count(log.begin(), log.end(), entry));
}

// A test runtime with the physics stage; frames of 0.02 s are one step each.
class PhysicsRuntime : public TestRuntime {
public:
    PhysicsRuntime() { runtime().addStage(engine::physicsStage()); }
    void steps(int n) { frames(n, engine::Time::kFixedDeltaTime); }
};

}  // namespace testing_support
