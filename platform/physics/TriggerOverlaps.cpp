/*
 * Finds the touching pairs that include a trigger. Each collider is either fixed, held in one of
 * two ground grids, or moving, held in moving_ and grouped by body. find() first rebuilds stale
 * grids and groups, refreshes the placement of moved colliders, sorts the groups and sweeps them
 * against each other, then queries the grids around each group. Candidates go through meet(),
 * which tests bounds, then pairing rules, then exact shapes, from cheap to costly. Two fixed
 * colliders are not tested against each other.
 */
#include "physics/TriggerOverlaps.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/BulletProxies.h"
#include "physics/Collider.h"

namespace engine::physics_detail {

namespace {

// Cells of the grids on the ground plane (x, z); a collider covering more
// than kMaxCells of them (a long road, the ground) is met by every query instead.
constexpr float kCell = 8.0f;
constexpr int kMaxCells = 64;

// floor, not a plain cast, keeps cells equal in size across zero: -1 falls in cell -1 and 1 in
// cell 0, where truncation would put both in cell 0.
int cellOf(float v) { return static_cast<int>(std::floor(v / kCell)); }
// x fills the high half and z the low half. The casts to 32 bits matter for negative cells:
// widened with its sign, z = -1 would set the bits of the x half too.
uint64_t cellKey(int x, int z) { return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z); }

// The body a collider moves with, its layer for pairing (a body's parts pair by
// the body's object's layer) and whether it counts as a body for the trigger rules.
BodyProxy* bodyOf(const ColliderProxy& p) {
    if (p.bodyChild) return p.body;
    return p.participant.role == Role::Trigger ? p.participant.body : nullptr;
}
int layerOf(const ColliderProxy& p) { return p.bodyChild ? p.body->participant.layer : p.participant.layer; }
// A character counts as having a body although bodyOf returns null for it. It can therefore meet a
// fixed trigger, and regroup gives it a group by its own address.
bool hasBody(const ColliderProxy& p) { return p.bodyChild || p.participant.role == Role::Character || bodyOf(p) != nullptr; }

bool boundsMeet(const OverlapEntry& a, const OverlapEntry& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z && b.lo.z <= a.hi.z;
}

// The pairing rules of ContactEvents.h, before the shapes are looked at.
bool mayPair(const ColliderProxy& a, const ColliderProxy& b, const LayerMask* layers) {
    // Cheap refusals come first: no trigger in the pair, then no body on either side. The last
    // line reads just the row of a's layer, so the result does not depend on the order of the pair
    // only if the matrix is symmetric.
    if (!a.overlap.trigger && !b.overlap.trigger) return false;
    if (!hasBody(a) && !hasBody(b)) return false;
    const BodyProxy* body = bodyOf(a);
    if (body && body == bodyOf(b)) return false;  // two parts of one body
    return (layers[layerOf(a) & 31] & layerBit(layerOf(b))) != 0;
}

// Squared distance between segments p1-q1 and p2-q2 (either may be a point).
float segmentDistance2(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float kTiny = 1e-12f;
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return glm::dot(r, r);
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            // Parallel segments make denom nearly zero; any s then serves as a start, so 0 is
            // taken and t follows from it.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is clamped to an end of the second segment, the earlier s is no longer the
            // nearest, so it is solved again for that end point.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 gap = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(gap, gap);
}

// A sphere or a capsule as the segment its surface keeps `radius` from.
void segmentOf(const OverlapEntry& e, glm::vec3& from, glm::vec3& to) {
    glm::vec3 along(0.0f);
    if (e.kind == OverlapEntry::Kind::Capsule) {
        along[e.axis] = e.halfLength;
        along = e.rotation * along;
    }
    from = e.position - along;
    to = e.position + along;
}

// Two convex boxes are apart exactly when some axis separates their projections, so each failed
// axis ends the test early. Everything is expressed in the axes of a: r holds the axes of b, t the
// offset between the centres.
bool boxesOverlap(const OverlapEntry& a, const OverlapEntry& b) {
    // Separating axes: the faces of each box and the cross products of their edges.
    const glm::mat3 ra = glm::mat3_cast(a.rotation), rb = glm::mat3_cast(b.rotation);
    glm::mat3 r, absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(ra[i], rb[j]);
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;  // parallel edges make a near-zero cross product
        }
    const glm::vec3 d = b.position - a.position;
    const glm::vec3 t(glm::dot(d, ra[0]), glm::dot(d, ra[1]), glm::dot(d, ra[2]));
    const glm::vec3& ea = a.half;
    const glm::vec3& eb = b.half;
    // Face axes of a: its own half extent against the projected extents of b. Two unturned boxes
    // with half width 1 and centres 2.5 apart along x differ by 2.5 > about 2, so they are apart.
    for (int i = 0; i < 3; ++i)
        if (std::abs(t[i]) > ea[i] + eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2]) return false;
    for (int j = 0; j < 3; ++j)
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >
            ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j] + eb[j])
            return false;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // Both radii and the distance are left unnormalised by the length of the cross
            // product. All three scale alike, so the comparison holds without a square root.
            const float ra2 = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb2 = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra2 + rb2) return false;
        }
    }
    return true;
}

// Works in the box's axes, where the nearest point of the box is a plain clamp. With half extents
// of 1 and a sphere at (3, 0.5, 0) of radius 2, the gap is (2, 0, 0) and 4 <= 4 counts as
// touching. A centre inside the box has a zero gap.
bool boxSphereOverlap(const OverlapEntry& box, const OverlapEntry& sphere) {
    const glm::vec3 local = glm::inverse(box.rotation) * (sphere.position - box.position);
    const glm::vec3 gap = local - glm::clamp(local, -box.half, box.half);
    return glm::dot(gap, gap) <= sphere.radius * sphere.radius;
}

// The general case (a capsule against a box): Bullet's distance between the two shapes.
bool convexOverlap(const ColliderProxy& a, const ColliderProxy& b) {
    // These casts rely on both shapes being convex, which boxes, spheres and capsules are.
    const auto* sa = static_cast<const btConvexShape*>(a.shape.get());
    const auto* sb = static_cast<const btConvexShape*>(b.shape.get());
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(sa, sb, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = pose(a.overlap.position, a.overlap.rotation);
    in.m_transformB = pose(b.overlap.position, b.overlap.rotation);
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    // No result means the depth solver gave up on a deep overlap.
    return !out.m_hasResult || out.m_distance <= 0;
}

}  // namespace

// Picks the cheapest exact test for the two kinds. The box cases return first, so what reaches the
// segment test is spheres and capsules. Both entries must have been placed for their present
// poses.
bool shapesOverlap(const ColliderProxy& pa, const ColliderProxy& pb) {
    using Kind = OverlapEntry::Kind;
    const OverlapEntry& a = pa.overlap;
    const OverlapEntry& b = pb.overlap;
    if (a.kind == Kind::Box && b.kind == Kind::Box) return boxesOverlap(a, b);
    if (a.kind == Kind::Box && b.kind == Kind::Sphere) return boxSphereOverlap(a, b);
    if (a.kind == Kind::Sphere && b.kind == Kind::Box) return boxSphereOverlap(b, a);
    if (a.kind == Kind::Box || b.kind == Kind::Box) return convexOverlap(pa, pb);
    glm::vec3 a0, a1, b0, b1;
    segmentOf(a, a0, a1);
    segmentOf(b, b0, b1);
    const float reach = a.radius + b.radius;
    // Squares are compared to avoid a root: radii 0.5 and 1 touch up to a distance of 1.5, that is
    // 2.25 squared.
    return segmentDistance2(a0, a1, b0, b1) <= reach * reach;
}

void placeEntry(ColliderProxy& p) {
    OverlapEntry& e = p.overlap;
    const Collider& c = *p.collider;
    const Transform& t = p.owner->transform();
    e.position = t.transformPoint(c.center());
    e.rotation = t.rotation();
    // find() compares this count with the transform's and places the entry again when they differ.
    e.seenPose = t.changeCount();
    const glm::mat3 r = glm::mat3_cast(e.rotation);
    const glm::mat3 absR(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
    glm::vec3 reach;
    switch (e.kind) {
        // The absolute rotation gives the tightest world bounds of a turned box: half extents (1,
        // 2, 3) turned 90 degrees about y reach (3, 2, 1).
        case OverlapEntry::Kind::Box: reach = absR * e.half; break;
        case OverlapEntry::Kind::Sphere: reach = glm::vec3(e.radius); break;
        case OverlapEntry::Kind::Capsule: reach = absR[e.axis] * e.halfLength + glm::vec3(e.radius); break;
    }
    e.lo = e.position - reach;
    e.hi = e.position + reach;
}

TriggerOverlaps::TriggerOverlaps() {
    // Room for a busy level up front, so that a crowd arriving mid-run does not grow the lists inside a frame.
    constexpr size_t kRoom = 256;
    moving_.reserve(kRoom);
    groups_.reserve(kRoom);
    met_.reserve(kRoom);
    pairs_.reserve(kRoom);
}

// Goes by the entry's trigger flag, so the flag must be set before a fixed collider is listed and
// must stay unchanged until it is unlisted.
TriggerOverlaps::Grid& TriggerOverlaps::gridOf(const ColliderProxy& p) { return p.overlap.trigger ? fixedTriggers_ : fixedSolids_; }

// Copies the sizes out of the Bullet shape, sorts the collider into moving or fixed and lists it.
// Adding a listed proxy again is allowed and renews its data.
void TriggerOverlaps::add(ColliderProxy& p) {
    // This must come before the flags below are rewritten, since remove() uses the old ones to
    // find the list and to keep triggers_ right.
    if (p.overlap.listed) remove(p);
    OverlapEntry& e = p.overlap;
    const btCollisionShape& shape = *p.shape;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            e.kind = OverlapEntry::Kind::Box;
            // Bullet holds a box's inner extents less its collision margin; asking with the margin
            // gives the full size.
            e.half = toGlm(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            e.kind = OverlapEntry::Kind::Sphere;
            e.radius = static_cast<const btSphereShape&>(shape).getRadius();
            break;
        // Whatever is not a box or a sphere is read as a capsule, so a proxy with another shape
        // must not be added.
        default: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            e.kind = OverlapEntry::Kind::Capsule;
            e.radius = capsule.getRadius();
            e.halfLength = capsule.getHalfHeight();
            e.axis = static_cast<uint8_t>(capsule.getUpAxis());
            break;
        }
    }
    e.trigger = !p.bodyChild && p.participant.role == Role::Trigger;
    e.moving = hasBody(p);
    e.listed = true;
    e.stamp = 0;
    // Needs the kind and sizes set above, and a fixed collider needs its bounds before the next
    // rebuild().
    placeEntry(p);
    if (e.trigger) ++triggers_;
    std::vector<ColliderProxy*>& list = e.moving ? moving_ : gridOf(p).members;
    e.slot = static_cast<uint32_t>(list.size());
    list.push_back(&p);
    if (e.moving)
        groupsDirty_ = true;
    else
        gridOf(p).dirty = true;
}

// Removes in constant time by moving the last entry into the gap: taking B from A B C D leaves A D
// C. The moved entry's slot is updated, or its own later removal would hit the wrong element.
// Order is lost, so moving_ must be regrouped.
void TriggerOverlaps::unlist(std::vector<ColliderProxy*>& list, ColliderProxy& p) {
    const uint32_t slot = p.overlap.slot;
    list[slot] = list.back();
    list[slot]->overlap.slot = slot;
    list.pop_back();
    if (&list == &moving_) groupsDirty_ = true;
}

void TriggerOverlaps::remove(ColliderProxy& p) {
    OverlapEntry& e = p.overlap;
    if (!e.listed) return;
    if (e.moving) {
        unlist(moving_, p);
    } else {
        unlist(gridOf(p).members, p);
        gridOf(p).dirty = true;
    }
    if (e.trigger) --triggers_;
    e.listed = false;
}

// Turns a fixed collider into a moving one so that the grid is not rebuilt at each step. It stays
// moving until add() decides anew. Its bounds are left old here; find() renews them when it sees
// the changed pose.
void TriggerOverlaps::moved(ColliderProxy& p) {
    OverlapEntry& e = p.overlap;
    if (!e.listed || e.moving) return;
    Grid& g = gridOf(p);
    unlist(g.members, p);
    g.dirty = true;
    e.moving = true;
    e.slot = static_cast<uint32_t>(moving_.size());
    moving_.push_back(&p);
    groupsDirty_ = true;
}

// Writes one entry for each cell the bounds cover, then sorts them so that query() can search by
// key. Bounds from x -1 to 9 and z 0 to 7 cover cells -1, 0 and 1 in x and 0 in z: three entries.
void TriggerOverlaps::Grid::rebuild() {
    cells.clear();
    large.clear();
    for (ColliderProxy* p : members) {
        const OverlapEntry& e = p->overlap;
        const int x0 = cellOf(e.lo.x), x1 = cellOf(e.hi.x), z0 = cellOf(e.lo.z), z1 = cellOf(e.hi.z);
        // The cast comes before the product so that huge bounds multiply in 64 bits. From (0, 0),
        // 100 by 30 covers 13 * 4 = 52 cells and stays in the grid; 200 by 30 covers 26 * 4 = 104
        // and goes to large.
        if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCells) {
            large.push_back(p);
            continue;
        }
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) cells.emplace_back(cellKey(x, z), p);
    }
    std::sort(cells.begin(), cells.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    dirty = false;
}

// triggersOnly limits the group's side to its triggers, for use against fixed solids.
void TriggerOverlaps::query(const Grid& g, const Group& group, bool triggersOnly, const LayerMask* layers) {
    // The grid's colliders near the group, each once, then against its members.
    ++stamp_;
    met_.clear();
    auto gather = [&](ColliderProxy& other) {
        // Marking before the bounds test means a collider listed in several cells is tested once,
        // whether it passes or not.
        if (other.overlap.stamp == stamp_) return;
        other.overlap.stamp = stamp_;
        if (boundsMeet(group.bounds, other.overlap)) met_.push_back(&other);
    };
    for (ColliderProxy* p : g.large) gather(*p);
    if (!g.cells.empty()) {
        const OverlapEntry& e = group.bounds;
        const int x0 = cellOf(e.lo.x), x1 = cellOf(e.hi.x), z0 = cellOf(e.lo.z), z1 = cellOf(e.hi.z);
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z) {
                const uint64_t key = cellKey(x, z);
                // Entries of one cell lie next to each other, so the search finds the first and
                // the loop runs while the key matches.
                auto it = std::lower_bound(g.cells.begin(), g.cells.end(), key, [](const auto& c, uint64_t k) { return c.first < k; });
                for (; it != g.cells.end() && it->first == key; ++it) gather(*it->second);
            }
        }
    }
    for (ColliderProxy* other : met_)
        for (uint32_t k = group.first; k < group.first + group.count; ++k)
            if (!triggersOnly || moving_[k]->overlap.trigger) meet(*moving_[k], *other, layers);
}

void TriggerOverlaps::meet(ColliderProxy& a, ColliderProxy& b, const LayerMask* layers) {
    if (boundsMeet(a.overlap, b.overlap) && mayPair(a, b, layers) && shapesOverlap(a, b)) pairs_.push_back({&a, &b});
}

void TriggerOverlaps::regroup() {
    // The colliders of one body side by side: they never pair with each other, so
    // a step looks at bodies against bodies first and at their parts only where two meet.
    auto key = [](const ColliderProxy* p) -> const void* {
        if (const BodyProxy* b = bodyOf(*p)) return b;
        return p;
    };
    // std::less gives a consistent order even for pointers to unrelated objects; what counts is
    // that equal keys end up adjacent.
    std::sort(moving_.begin(), moving_.end(), [&](const ColliderProxy* x, const ColliderProxy* y) { return std::less<>()(key(x), key(y)); });
    groups_.clear();
    for (uint32_t i = 0; i < moving_.size(); ++i) {
        // The sort has moved the entries, so the slots are written again for unlist(). A group
        // begins where the key changes: keys B, B, P give one group at 0 with two members and one
        // at 2 with one.
        moving_[i]->overlap.slot = i;
        if (i == 0 || key(moving_[i]) != key(moving_[i - 1])) groups_.push_back({{}, i, 0, false});
        ++groups_.back().count;
    }
    groupsDirty_ = false;
}

// Old pairs are cleared before the early return, so losing the last trigger leaves an empty
// result. Dirty flags then wait for the next call that has a trigger. Grids and groups must be
// fresh before the sweep, as both can hold outdated entries.
void TriggerOverlaps::find(const LayerMask* layers) {
    pairs_.clear();
    if (triggers_ == 0) return;
    for (Grid* g : {&fixedTriggers_, &fixedSolids_})
        if (g->dirty) g->rebuild();
    if (groupsDirty_) regroup();
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (Group& group : groups_) {
        OverlapEntry& b = group.bounds;
        b.lo = glm::vec3(std::numeric_limits<float>::max());
        b.hi = glm::vec3(-std::numeric_limits<float>::max());
        group.trigger = false;
        for (uint32_t k = group.first; k < group.first + group.count; ++k) {
            ColliderProxy& p = *moving_[k];
            if (p.owner->transform().changeCount() != p.overlap.seenPose) placeEntry(p);
            b.lo = glm::min(b.lo, p.overlap.lo);
            b.hi = glm::max(b.hi, p.overlap.hi);
            group.trigger = group.trigger || p.overlap.trigger;
        }
        lo = glm::min(lo, b.lo);
        hi = glm::max(hi, b.lo);
    }
    // Swept along the ground axis the bodies spread most over (a route may run
    // along either); it changes only when the other spreads twice as far, since
    // a change of axis costs a full sort.
    const int other = axis_ == 0 ? 2 : 0;
    if (hi[other] - lo[other] > 2.0f * (hi[axis_] - lo[axis_])) axis_ = other;
    const int a = axis_;
    // Nearly in order from the last step: an insertion sort costs little.
    for (size_t i = 1; i < groups_.size(); ++i)
        for (size_t j = i; j > 0 && groups_[j].bounds.lo[a] < groups_[j - 1].bounds.lo[a]; --j) std::swap(groups_[j], groups_[j - 1]);

    for (size_t i = 0; i < groups_.size(); ++i) {
        const Group& g = groups_[i];
        // The groups are sorted by their low ends, so the first one that starts beyond g ends the
        // search. With g from 0 to 4 and later starts at 1, 3 and 6, it stops at 6. Starting from
        // i + 1 makes each couple come up once.
        for (size_t j = i + 1; j < groups_.size() && groups_[j].bounds.lo[a] <= g.bounds.hi[a]; ++j) {
            const Group& h = groups_[j];
            if (!(g.trigger || h.trigger) || !boundsMeet(g.bounds, h.bounds)) continue;
            for (uint32_t x = g.first; x < g.first + g.count; ++x)
                for (uint32_t y = h.first; y < h.first + h.count; ++y) meet(*moving_[x], *moving_[y], layers);
        }
        // Fixed triggers can meet any member of the group, but fixed solids matter only to its
        // triggers.
        query(fixedTriggers_, g, false, layers);
        if (g.trigger) query(fixedSolids_, g, true, layers);
    }
}

}  // namespace engine::physics_detail
