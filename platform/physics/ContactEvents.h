#pragma once
// Turns the touching pairs of a physics step into trigger and collision hooks.
//
// The rules:
// - A pair with at least one trigger collider is a trigger pair. It reports
//   when one of the two colliders belongs to a rigid body (kinematic counts;
//   a character controller counts as one). Two colliders of one body never
//   pair with each other.
// - A pair of solid colliders reports collision-enter when at least one of
//   the two belongs to a dynamic body.
// - Hooks go to the components of both colliders' objects and, when a
//   collider belongs to a body on a parent object, to that object's too.
//   Each receives the other collider. Inactive objects, disabled components
//   and objects being destroyed receive nothing.
// - Each step: first trigger-exit for the pairs that stopped touching, then
//   trigger-enter for the new pairs, then trigger-stay for every pair that
//   touches (the new ones included), then collision-enter for new solid pairs.
// - A collider that leaves the simulation (disabled, its object deactivated
//   or destroyed) ends its trigger pairs at once: trigger-exit goes, once, to
//   the other side (and to this side's components if they still run hooks),
//   with the leaving collider as the argument while it still exists. Nothing
//   is delivered after that, so no hook ever reaches a destroyed object.
// - A collider switched between trigger and solid, or whose body comes or
//   goes, is looked at again in the next step: pairs that no longer qualify
//   end with trigger-exit there, new ones begin.
#include <cstdint>
#include <deque>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;

class ContactEvents {
public:
    explicit ContactEvents(PhysicsWorld& world);

    // After a simulation step: find the touching pairs and run the hooks.
    void afterStep();

    // Ends the trigger pairs of a collider that leaves the simulation. Call
    // `deliverExits` with the result once the collider is out of the world,
    // then `releasePairs`. The list is kept by the events (an exit hook that
    // switches off another collider gets a list of its own), so a collider
    // leaving allocates nothing.
    struct Ended {
        Collider* other;
        bool otherEntered, selfEntered;
    };
    const std::vector<Ended>& takePairsOf(const Collider& c);
    void deliverExits(Collider& leaving, Rigidbody* leavingBody, const std::vector<Ended>& ended);
    void releasePairs() { --endedDepth_; }

    size_t triggerPairCount() const { return triggers_.size(); }

private:
    struct Pair {
        Collider* a;
        Collider* b;
        uint32_t serialA, serialB;
        bool enteredA = false, enteredB = false;
        glm::vec3 point{0.0f}, normal{0.0f};  // normal points from b towards a
    };
    void collect(std::vector<Pair>& triggers, std::vector<Pair>& solids) const;
    bool live(const Pair& p) const;
    Pair* find(std::vector<Pair>& list, const Collider* a, const Collider* b);

    PhysicsWorld& world_;
    std::vector<Pair> triggers_;  // sorted by (a, b)
    std::vector<Pair> solids_;
    std::vector<Pair> scratchTriggers_, scratchSolids_;
    std::vector<Pair> exits_, enters_, collisions_, staying_;  // one step's events
    std::deque<std::vector<Ended>> ended_;  // one list per nested takePairsOf; a deque keeps them in place
    size_t endedDepth_ = 0;
};

}  // namespace engine
