#pragma once
// Position, rotation and scale of a game object, local to its parent, with
// world values derived on demand and cached until something above changes.
//
// Axes: x right, y up, z forward (a left-handed frame). Euler angles are in
// degrees and apply z, then x, then y; reported angles lie in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "scene/Object.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

class Transform : public Object {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform() override;

    GameObject& gameObject() const { return *owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        invalidate();
    }
    void setLocalRotation(glm::quat q);
    void setLocalScale(glm::vec3 s) {
        localScale_ = s;
        bump(scaleChanges_);
        invalidate();
    }
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);

    // A root's world pose is its local one: no matrix is built for it. (Adding
    // zero turns -0 into +0, as the matrix product does, so both give the same bits.)
    glm::vec3 position() const { return parent_ ? glm::vec3(localToWorld()[3]) : localPosition_ + glm::vec3(0.0f); }
    glm::quat rotation() const { return parent_ ? worldRotation() : localRotation_; }
    glm::vec3 lossyScale() const;
    void setPosition(glm::vec3 p) {
        if (parent_)
            setPositionUnderParent(p);
        else
            setLocalPosition(p);
    }
    void setRotation(glm::quat q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(glm::vec3 degrees);
    void setPositionAndRotation(glm::vec3 p, glm::quat q);

    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::vec3 transformPoint(glm::vec3 p) const;
    glm::vec3 inverseTransformPoint(glm::vec3 p) const;
    glm::vec3 transformDirection(glm::vec3 d) const { return rotation() * d; }
    glm::vec3 inverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

    void translate(glm::vec3 delta, Space space = Space::Self);
    void rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    void lookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});

    Transform* parent() const { return parent_; }
    Transform& root();
    // Keeps the world pose by default, as an editor does when re-parenting.
    void setParent(Transform* newParent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t i) const { return children_.at(i); }
    const std::vector<Transform*>& children() const { return children_; }
    // Room for this many children, for a parent that will gather many in play.
    void reserveChildren(size_t count) { children_.reserve(count); }
    // Finds a descendant by a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;

    // Grows whenever the world pose may have changed; lets followers (physics
    // bodies, renderers) skip work for objects that did not move. It is the
    // latest change stamp of this transform and its ancestors, so a move of a
    // transform that is already dirty need not visit its children again.
    uint64_t changeCount() const {
        uint64_t latest = changeCount_;
        for (const Transform* p = parent_; p; p = p->parent_) latest = std::max(latest, p->changeCount_);
        return latest;
    }

    // Grow whenever some transform anywhere gets another parent (or loses it),
    // and whenever some local scale is set: followers that depend on these (the
    // body a collider moves with, its scaled shape) look again only then.
    static uint64_t hierarchyChanges() { return hierarchyChanges_.load(std::memory_order_relaxed); }
    static uint64_t scaleChanges() { return scaleChanges_.load(std::memory_order_relaxed); }

    // Euler helpers shared by everything that speaks in degrees.
    static glm::quat fromEuler(glm::vec3 degrees);
    static glm::vec3 toEuler(glm::quat q);

private:
    void invalidate() {
        // Transforms are moved on the frame thread only: a relaxed load and store
        // keep the clock free of data races without a locked add on every move
        // (which costs a tween a third of its frame).
        changeCount_ = changeClock_.load(std::memory_order_relaxed) + 1;
        changeClock_.store(changeCount_, std::memory_order_relaxed);
        if (!dirty_) markDirty();
    }
    void markDirty();
    void setPositionUnderParent(glm::vec3 p);
    const glm::quat& worldRotation() const {
        localToWorld();
        return worldRotation_;
    }
    // One clock for every transform's change stamps: a stamp taken later is
    // larger, whichever transform took it.
    static inline std::atomic<uint64_t> changeClock_{0};
    static inline std::atomic<uint64_t> hierarchyChanges_{0}, scaleChanges_{0};
    static void bump(std::atomic<uint64_t>& counter) { counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

    // What a move writes and a physics step reads sits together, ahead of
    // the cached world pose, which is read far less often.
    GameObject* owner_;
    Transform* parent_ = nullptr;
    mutable bool dirty_ = true;
    uint64_t changeCount_ = 0;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    std::vector<Transform*> children_;
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
};

}  // namespace engine
