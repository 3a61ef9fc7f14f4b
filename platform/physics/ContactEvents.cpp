#include "physics/ContactEvents.h"

#include <algorithm>

#include "physics/BulletProxies.h"
#include "physics/Collider.h"
#include "physics/Collision.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "physics/TriggerOverlaps.h"

namespace engine {

using namespace physics_detail;

namespace {

// How close two solid colliders must come to count as touching.
constexpr float kSolidContact = 0.005f;

bool pairLess(const Collider* a1, const Collider* b1, const Collider* a2, const Collider* b2) {
    return a1 != a2 ? a1 < a2 : b1 < b2;
}

// Runs `hook` on every component of `o` that still takes hooks. A hook may
// add components, so the list is indexed afresh each time.
template <class F>
void deliverTo(GameObject& o, F&& hook) {
    if (!o.activeInHierarchy() || o.isBeingDestroyed()) return;
    const auto& list = o.components();
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        Component* c = list[i].get();
        if (c->isActiveAndEnabled()) hook(*c);
    }
}

// The collider's object, and the object of the body it belongs to when that is another one.
template <class F>
void deliverSide(Collider& self, Rigidbody* body, F&& hook) {
    deliverTo(self.gameObject(), hook);
    if (body && &body->gameObject() != &self.gameObject()) deliverTo(body->gameObject(), hook);
}

}  // namespace

ContactEvents::ContactEvents(PhysicsWorld& world) : world_(world) {
    // Room for a busy level's touching pairs up front, so that a new crowd in
    // the middle of a run does not grow the lists inside a frame.
    constexpr size_t kPairs = 256;
    for (auto* list : {&triggers_, &solids_, &scratchTriggers_, &scratchSolids_, &exits_, &enters_, &collisions_, &staying_})
        list->reserve(kPairs);
}

bool ContactEvents::live(const Pair& p) const {
    return p.a->proxy_ && p.a->proxy_->serial == p.serialA && p.b->proxy_ && p.b->proxy_->serial == p.serialB;
}

ContactEvents::Pair* ContactEvents::find(std::vector<Pair>& list, const Collider* a, const Collider* b) {
    auto it = std::lower_bound(list.begin(), list.end(), std::make_pair(a, b), [](const Pair& p, const auto& key) {
        return pairLess(p.a, p.b, key.first, key.second);
    });
    return it != list.end() && it->a == a && it->b == b ? &*it : nullptr;
}

void ContactEvents::collect(std::vector<Pair>& triggers, std::vector<Pair>& solids) const {
    triggers.clear();
    solids.clear();
    // Pairs with a trigger come from the overlap phase; Bullet's contacts are all solid ones.
    for (const TouchingPair& t : world_.overlaps_->pairs()) {
        Pair& pair = triggers.emplace_back();
        const bool inOrder = t.a->collider < t.b->collider;
        const ColliderProxy& first = inOrder ? *t.a : *t.b;
        const ColliderProxy& second = inOrder ? *t.b : *t.a;
        pair.a = first.collider, pair.b = second.collider;
        pair.serialA = first.serial, pair.serialB = second.serial;
    }
    btCollisionDispatcher& d = world_.bullet().dispatcher;
    const int manifolds = d.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const Participant* p0 = participantOf(m->getBody0());
        const Participant* p1 = participantOf(m->getBody1());
        if (!p0 || !p1) continue;
        // Each manifold belongs to one pair of parts; the first touching point decides.
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kSolidContact) continue;
            const ColliderProxy* k0 = partOf(p0, pt.m_index0);
            const ColliderProxy* k1 = partOf(p1, pt.m_index1);
            Collider* c0 = k0 ? k0->collider : nullptr;
            Collider* c1 = k1 ? k1->collider : nullptr;
            if (!c0 || !c1 || c0 == c1) break;
            // Written in place: a pair built aside and copied in stalls on the copy.
            Pair& pair = solids.emplace_back();
            const glm::vec3 normalOn1 = toGlm(pt.m_normalWorldOnB);  // points from body 1 towards body 0
            if (c0 < c1) {
                pair.a = c0, pair.b = c1, pair.normal = normalOn1;
                pair.serialA = k0->serial, pair.serialB = k1->serial;
            } else {
                pair.a = c1, pair.b = c0, pair.normal = -normalOn1;
                pair.serialA = k1->serial, pair.serialB = k0->serial;
            }
            pair.point = 0.5f * (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB()));  // between the two surfaces
            break;
        }
    }
    auto sortUnique = [](std::vector<Pair>& v) {
        std::sort(v.begin(), v.end(), [](const Pair& x, const Pair& y) { return pairLess(x.a, x.b, y.a, y.b); });
        v.erase(std::unique(v.begin(), v.end(), [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }), v.end());
    };
    sortUnique(triggers);
    sortUnique(solids);
}

void ContactEvents::afterStep() {
    std::vector<Pair>& next = scratchTriggers_;
    std::vector<Pair>& nextSolids = scratchSolids_;
    collect(next, nextSolids);

    // Both lists are sorted by pair: walk them side by side. The event lists
    // keep their storage from step to step, so a steady step allocates nothing.
    std::vector<Pair>& exits = exits_;
    std::vector<Pair>& enters = enters_;
    std::vector<Pair>& collisions = collisions_;
    exits.clear();
    enters.clear();
    collisions.clear();
    auto same = [](const Pair& x, const Pair& y) { return x.serialA == y.serialA && x.serialB == y.serialB; };
    for (size_t i = 0, j = 0; i < next.size() || j < triggers_.size();) {
        if (j == triggers_.size() || (i < next.size() && pairLess(next[i].a, next[i].b, triggers_[j].a, triggers_[j].b))) {
            enters.push_back(next[i++]);
        } else if (i == next.size() || pairLess(triggers_[j].a, triggers_[j].b, next[i].a, next[i].b)) {
            exits.push_back(triggers_[j++]);
        } else if (same(next[i], triggers_[j])) {
            next[i].enteredA = triggers_[j].enteredA;
            next[i].enteredB = triggers_[j].enteredB;
            ++i, ++j;
        } else {  // the same two objects, but a collider came back as a new one
            exits.push_back(triggers_[j++]);
            enters.push_back(next[i++]);
        }
    }
    for (size_t i = 0, j = 0; i < nextSolids.size(); ++i) {
        const Pair& p = nextSolids[i];
        while (j < solids_.size() && pairLess(solids_[j].a, solids_[j].b, p.a, p.b)) ++j;
        if (j == solids_.size() || solids_[j].a != p.a || solids_[j].b != p.b || !same(solids_[j], p)) collisions.push_back(p);
    }
    triggers_.swap(next);
    solids_.swap(nextSolids);

    // From here on hooks run; they may switch colliders off, which edits triggers_.
    auto bodyOf = [](const Collider& c) { return c.proxy_ && c.proxy_->body ? c.proxy_->body->rigidbody : nullptr; };
    for (const Pair& p : exits) {
        if (!live(p)) continue;
        if (p.enteredA) deliverSide(*p.a, bodyOf(*p.a), [&](Component& c) { c.onTriggerExit(*p.b); });
        if (p.enteredB && live(p)) deliverSide(*p.b, bodyOf(*p.b), [&](Component& c) { c.onTriggerExit(*p.a); });
    }
    for (const Pair& p : enters) {
        Pair* cur = live(p) ? find(triggers_, p.a, p.b) : nullptr;
        if (!cur) continue;
        cur->enteredA = true;
        deliverSide(*p.a, bodyOf(*p.a), [&](Component& c) { c.onTriggerEnter(*p.b); });
        cur = live(p) ? find(triggers_, p.a, p.b) : nullptr;
        if (!cur) continue;
        cur->enteredB = true;
        deliverSide(*p.b, bodyOf(*p.b), [&](Component& c) { c.onTriggerEnter(*p.a); });
    }
    std::vector<Pair>& staying = staying_;
    staying.assign(triggers_.begin(), triggers_.end());
    for (const Pair& p : staying) {
        if (!live(p)) continue;
        deliverSide(*p.a, bodyOf(*p.a), [&](Component& c) { c.onTriggerStay(*p.b); });
        if (live(p)) deliverSide(*p.b, bodyOf(*p.b), [&](Component& c) { c.onTriggerStay(*p.a); });
    }
    for (const Pair& p : collisions) {
        if (!live(p)) continue;
        Rigidbody* bodyA = bodyOf(*p.a);
        Rigidbody* bodyB = bodyOf(*p.b);
        // Speeds as they were when the two met, before the step resolved the contact.
        auto velocity = [&](Rigidbody* b) {
            if (!b) return glm::vec3(0.0f);
            const BodyProxy& proxy = *world_.bodyProxyOf(*b);
            return toGlm(proxy.velocityBefore + proxy.angularBefore.cross(toBt(p.point - b->worldCenterOfMass())));
        };
        Collision forA{p.b, bodyB, p.point, p.normal, velocity(bodyB) - velocity(bodyA)};
        deliverSide(*p.a, bodyA, [&](Component& c) { c.onCollisionEnter(forA); });
        if (!live(p)) continue;
        Collision forB{p.a, bodyA, p.point, -p.normal, velocity(bodyA) - velocity(bodyB)};
        deliverSide(*p.b, bodyB, [&](Component& c) { c.onCollisionEnter(forB); });
    }
}

const std::vector<ContactEvents::Ended>& ContactEvents::takePairsOf(const Collider& c) {
    if (endedDepth_ == ended_.size()) ended_.emplace_back();
    std::vector<Ended>& ended = ended_[endedDepth_++];
    ended.clear();
    std::erase_if(triggers_, [&](const Pair& p) {
        if (p.a == &c) {
            ended.push_back({p.b, p.enteredB, p.enteredA});
            return true;
        }
        if (p.b == &c) {
            ended.push_back({p.a, p.enteredA, p.enteredB});
            return true;
        }
        return false;
    });
    std::erase_if(solids_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
    return ended;
}

void ContactEvents::deliverExits(Collider& leaving, Rigidbody* leavingBody, const std::vector<Ended>& ended) {
    for (const Ended& e : ended) {
        Collider& other = *e.other;
        if (e.otherEntered && other.proxy_) {
            Rigidbody* otherBody = other.proxy_->body ? other.proxy_->body->rigidbody : nullptr;
            deliverSide(other, otherBody, [&](Component& c) { c.onTriggerExit(leaving); });
        }
        if (e.selfEntered) deliverSide(leaving, leavingBody, [&](Component& c) { c.onTriggerExit(other); });
    }
}

}  // namespace engine
