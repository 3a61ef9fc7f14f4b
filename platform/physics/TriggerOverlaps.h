#pragma once
// Inside the physics layer only: which pairs with a trigger in them touch.
//
// A trigger needs a yes or a no, not contact points, so these pairs never
// reach Bullet's contact generation: they are decided here by overlap tests
// of the exact shapes (boxes, spheres, capsules; Bullet's distance test for a
// capsule against a box). Colliders without a body sit in grids built when
// that set changes, so a step looks only at the cells a moving collider
// covers; colliders with a body (and static ones that were moved) are tested
// body against body by a sweep along the ground axis they spread over, part
// against part only where two bodies meet. The pairs follow the rules of
// ContactEvents.h.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <utility>
#include <vector>

#include "physics/Layers.h"

namespace engine::physics_detail {

struct BodyProxy;
struct ColliderProxy;

// A collider's place in the overlap phase; kept in its proxy.
struct OverlapEntry {
    enum class Kind : uint8_t { Box, Sphere, Capsule };
    glm::vec3 lo{0.0f}, hi{0.0f};  // world bounds
    glm::vec3 position{0.0f};      // the shape's centre in the world
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 half{0.0f};          // box: half extents
    float radius = 0;              // sphere, capsule
    float halfLength = 0;          // capsule: half the length of its inner segment
    uint64_t seenPose = UINT64_MAX;
    uint32_t slot = 0;             // index in its list
    uint32_t stamp = 0;            // the last query that met it, so one met in two cells counts once
    Kind kind = Kind::Box;
    uint8_t axis = 1;              // capsule
    bool listed = false;
    bool moving = false;  // in the swept list rather than a grid
    bool trigger = false;
};

struct TouchingPair {
    ColliderProxy* a;
    ColliderProxy* b;
};

class TriggerOverlaps {
public:
    TriggerOverlaps();
    // A proxy whose shape and role were just built takes part (again).
    void add(ColliderProxy& p);
    void remove(ColliderProxy& p);
    // A collider without a body moved: from now on it is looked at every step.
    void moved(ColliderProxy& p);
    // Finds the touching pairs with a trigger in them, each once, from the poses
    // the colliders' transforms have now. Nothing is looked at while no trigger takes part.
    void find(const LayerMask* layerMatrix);
    const std::vector<TouchingPair>& pairs() const { return pairs_; }

private:
    // Colliders that do not move, by the cells of a grid on the ground plane.
    struct Grid {
        std::vector<ColliderProxy*> members;
        std::vector<std::pair<uint64_t, ColliderProxy*>> cells;  // sorted by cell
        std::vector<ColliderProxy*> large;                       // too big for cells: met by every query
        bool dirty = false;
        void rebuild();
    };
    // The moving colliders of one body (or one collider without a body), with their bounds together.
    struct Group {
        OverlapEntry bounds;
        uint32_t first, count;  // members in moving_
        bool trigger;           // has a trigger among them
    };
    Grid& gridOf(const ColliderProxy& p);
    void unlist(std::vector<ColliderProxy*>& list, ColliderProxy& p);
    void regroup();
    void query(const Grid& g, const Group& group, bool triggersOnly, const LayerMask* layers);
    void meet(ColliderProxy& a, ColliderProxy& b, const LayerMask* layers);

    Grid fixedTriggers_, fixedSolids_;
    std::vector<ColliderProxy*> moving_;  // by group
    std::vector<Group> groups_;           // kept sorted along the sweep's axis by the low end of their bounds, step to step
    std::vector<ColliderProxy*> met_;     // one query's finds
    int axis_ = 0;                        // the sweep's axis: x (0) or z (2)
    bool groupsDirty_ = false;
    std::vector<TouchingPair> pairs_;
    size_t triggers_ = 0;
    uint32_t stamp_ = 0;
};

// Places the entry from the collider's transform and its Bullet shape.
void placeEntry(ColliderProxy& p);
// Whether the two shapes touch, as placed.
bool shapesOverlap(const ColliderProxy& a, const ColliderProxy& b);

}  // namespace engine::physics_detail
