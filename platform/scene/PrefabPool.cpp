/*
 * Recycles built prefab copies by recording each one's initial state once and writing it back
 * before the next use. Growing builds copies under an inactive holder and parks them; taking
 * restores a copy while its root is off, revives it in the scene, then places and activates it.
 * Handing back renews identities part by part until the copy is parked again or let go. copies_
 * owns the records, while idle_ and the objects' pooledCopy_ only point to them, so forgetting a
 * copy clears those pointers before freeing it.
 */
#include "scene/PrefabPool.h"

#include <algorithm>

#include "scene/PrefabData.h"

namespace engine {

namespace {

// Walks parent before child, so a node's parent index is always lower than its own. Enabled flags
// go into one flat list: a root with two components starts at 0 and its first child at 2.
void collect(GameObject& object, int parent, PooledCopy& copy) {
    const int index = static_cast<int>(copy.nodes.size());
    const Transform& t = object.transform();
    PooledCopy::Node node{&object,       parent,          t.localPosition(), t.localRotation(), t.localScale(),
                          object.activeSelf(), object.layer(), object.tag(),    object.components().size(),
                          copy.enabled.size()};
    for (const auto& c : object.components()) copy.enabled.push_back(c->enabled());
    copy.nodes.push_back(std::move(node));
    for (Transform* child : t.children()) collect(child->gameObject(), index, copy);
}

}  // namespace

// The holder's name reads prefab_, not the parameter, which has been moved from by then.
PrefabPool::PrefabPool(Scene& scene, PrefabRef prefab)
    : scene_(scene), prefab_(std::move(prefab)), holder_(&scene.createObject((prefab_ ? prefab_->name : "") + " (pool)")) {
    holder_->setActive(false);
}

// The objects belong to the scene and may outlive the pool, so they must not keep pointers to
// records freed here.
PrefabPool::~PrefabPool() {
    for (auto& copy : copies_)
        for (auto& node : copy->nodes) node.object->pooledCopy_ = nullptr;
}

void PrefabPool::reserve(size_t copies) {
    if (copies > copies_.size()) grow(copies - copies_.size());
}

// Stops at the first copy that cannot be made; those finished before it stay in the pool.
bool PrefabPool::grow(size_t count) {
    if (!prefab_) return false;
    copies_.reserve(copies_.size() + count);
    // idle_ never holds more than copies_, so handing copies back later needs no allocation.
    idle_.reserve(copies_.size() + count);
    for (size_t i = 0; i < count; ++i) {
        // Made under the inactive holder, so no hook runs until it is taken.
        GameObject* root = instantiate(scene_, *prefab_, std::nullopt, std::nullopt, &holder_->transform());
        if (!root) return false;
        auto copy = std::make_unique<PooledCopy>();
        copy->pool = this;
        collect(*root, -1, *copy);
        for (auto& node : copy->nodes) {
            node.object->pooledCopy_ = copy.get();
            if (node.components > 0) ++copy->partsWithComponents;
        }
        root->activeSelf_ = false;  // placed first, then switched on
        scene_.parkPooled(*copy);
        idle_.push_back(copy.get());
        copies_.push_back(std::move(copy));
    }
    return true;
}

GameObject* PrefabPool::take(std::optional<glm::vec3> position, std::optional<glm::quat> rotation, Transform* parent) {
    // Doubles the pool: 0, 1, 2, 4 copies. The result is ignored because a partial growth may
    // still have left an idle copy.
    if (idle_.empty()) grow(std::max<size_t>(1, copies_.size()));
    if (idle_.empty()) return nullptr;
    PooledCopy& copy = *idle_.back();
    idle_.pop_back();
    GameObject& root = *copy.nodes.front().object;
    for (size_t i = 0; i < copy.nodes.size(); ++i) {
        PooledCopy::Node& node = copy.nodes[i];
        GameObject& o = *node.object;
        Transform& t = o.transform();
        if (node.parent >= 0) {
            Transform* want = &copy.nodes[static_cast<size_t>(node.parent)].object->transform();
            if (t.parent() != want) t.setParent(want, false);
        }
        t.setLocalPosition(node.position);
        t.setLocalRotation(node.rotation);
        t.setLocalScale(node.scale);
        // The root stays off until the last step, so nothing in the copy becomes active half
        // restored.
        o.activeSelf_ = i == 0 ? false : node.active;
        o.layer_ = node.layer;
        if (o.tag_ != node.tag) o.tag_ = node.tag;
        for (size_t k = 0; k < node.components; ++k) o.components_[k]->enabled_ = copy.enabled[node.firstEnabled + k];
        node.handedBack = false;
    }
    root.refreshActiveInHierarchy(false);
    copy.inUse = true;
    copy.partsLeft = copy.partsWithComponents;
    scene_.revivePooled(copy);
    // Parent first: the world position and rotation set next would otherwise shift with the new
    // parent.
    root.transform().setParent(parent, false);
    if (position) root.transform().setPosition(*position);
    if (rotation) root.transform().setRotation(*rotation);
    root.setActive(copy.nodes.front().active);  // creation and enable hooks, as for a fresh copy
    return &root;
}

bool PrefabPool::handBack(GameObject& object) {
    PooledCopy& copy = *object.pooledCopy_;
    if (!copy.inUse) {  // a waiting copy destroyed from outside goes for real
        forget(copy);
        return false;
    }
    // The parts of the copy at and below `object` become as new; anything
    // else below it (not of the template) goes for real.
    auto renew = [&](auto& self, GameObject& o) -> void {
        if (o.pooledCopy_ != &copy) return;
        for (Transform* child : o.transform().children()) self(self, child->gameObject());
        auto it = std::find_if(copy.nodes.begin(), copy.nodes.end(), [&](const PooledCopy::Node& n) { return n.object == &o; });
        // A part already handed back must not lower partsLeft a second time.
        if (it == copy.nodes.end() || it->handedBack) return;
        it->handedBack = true;
        if (it->components > 0 && copy.partsLeft > 0) --copy.partsLeft;
        o.destroying_ = false;
        o.renewIdentity();
        o.transform().renewIdentity();
        for (auto& c : o.components_) {
            c->destroying_ = false;
            c->awoken_ = false;
            c->started_ = false;
            c->enabledNotified_ = false;
            c->live_ = false;
            c->renewIdentity();
        }
    };
    renew(renew, object);
    object.activeSelf_ = false;
    object.refreshActiveInHierarchy(false);  // its hooks have run already
    // With two component parts, partsLeft goes 2, 1, 0 and the second one retires the copy. A copy
    // without components starts at 0, so only its root retires it. Retiring may free the record,
    // so it is not read afterwards.
    if (&object == copy.nodes.front().object || (copy.partsWithComponents > 0 && copy.partsLeft == 0)) retire(copy);
    return true;
}

// Equal component counts keep the indexing in take within bounds. A part moved under another part
// of the same copy passes, since take restores its parent.
bool PrefabPool::unchanged(const PooledCopy& copy) {
    for (size_t i = 0; i < copy.nodes.size(); ++i) {
        const GameObject& o = *copy.nodes[i].object;
        if (o.components().size() != copy.nodes[i].components) return false;
        // A part moved out of the copy lives on elsewhere.
        const Transform* parent = o.transform().parent();
        if (i > 0 && (!parent || parent->gameObject().pooledCopy_ != &copy)) return false;
    }
    return true;
}

void PrefabPool::retire(PooledCopy& copy) {
    if (!unchanged(copy)) {
        letGo(copy);
        return;
    }
    GameObject& root = *copy.nodes.front().object;
    // Parts without components were not destroyed one by one: they go now.
    for (auto& node : copy.nodes) {
        if (node.handedBack) continue;
        node.handedBack = true;
        node.object->renewIdentity();
        node.object->transform().renewIdentity();
    }
    root.activeSelf_ = false;
    root.transform().setParent(&holder_->transform(), false);
    copy.inUse = false;
    scene_.parkPooled(copy);
    idle_.push_back(&copy);
}

void PrefabPool::letGo(PooledCopy& copy) {
    GameObject& root = *copy.nodes.front().object;
    // Detached first, so destroy meets ordinary objects; root is fetched before this call because
    // it frees the record.
    forget(copy);
    scene_.destroy(root);
}

void PrefabPool::forget(PooledCopy& copy) {
    for (auto& node : copy.nodes) node.object->pooledCopy_ = nullptr;
    scene_.forgetPooled(copy);
    std::erase(idle_, &copy);
    // Must come last, as it frees the record that `copy` refers to.
    std::erase_if(copies_, [&](const auto& c) { return c.get() == &copy; });
}

// Matches by pointer, so equal templates loaded separately get separate pools. Returned references
// stay valid as pools_ grows, because each pool is allocated on its own.
PrefabPool& PrefabPools::of(const PrefabRef& prefab) {
    for (auto& p : pools_)
        if (p->prefab() == prefab) return *p;
    pools_.push_back(std::make_unique<PrefabPool>(scene_, prefab));
    return *pools_.back();
}

PrefabPool& pool(Scene& scene, const PrefabRef& prefab) { return scene.service<PrefabPools>().of(prefab); }

}  // namespace engine
