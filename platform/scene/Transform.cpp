/*
 * Keeps the parent and child links of transforms and derives world poses from local ones. World
 * setters convert their value into the parent's frame and store a local value, which marks the
 * transform and everything below it dirty. The next read through localToWorld rebuilds the matrix
 * and rotation together, parents first, and caches both. Re-parenting and destruction edit the
 * links on both sides and bump shared counters that followers poll.
 */
#include "scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "scene/GameObject.h"

namespace engine {
namespace {

float wrapDegrees(float d) {
    // fmod keeps the sign of its input: -450 gives -90, which the next line turns into 270.
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;  // fmod of a tiny negative number can round up to 360
    return r;
}

}  // namespace

// Unlinks both ways so that no pointer to this object stays behind: the parent forgets it, and its
// children become roots.
Transform::~Transform() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (Transform* c : children_) c->parent_ = nullptr;
    if (!children_.empty()) bump(hierarchyChanges_);
}

glm::quat Transform::fromEuler(glm::vec3 d) {
    const glm::vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::toEuler(glm::quat q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float m12 = m[2][1];
    float x, y, z;
    // Near ±90 degrees of pitch, cos x goes to zero and with it both arguments of the two atan2
    // calls below, so yaw and roll can't be told apart. The limit is reached at about 89.7
    // degrees.
    if (std::abs(m12) < 0.99999f) {
        x = std::asin(std::clamp(-m12, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // looking straight up or down: fold the roll into the yaw
        x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // Only yaw minus roll (looking down) or yaw plus roll (looking up) is defined here. Pitch
        // 90, yaw 30, roll 10 comes back as (90, 20, 0), which is the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

// The descendants' change counts read the stamp through the parent chain;
// children of a dirty transform are dirty already.
void Transform::markDirty() {
    // Stopping here relies on a clean transform having only clean ancestors. localToWorld keeps
    // that rule by refreshing the parent before it clears its own flag.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    invalidate();
}

glm::vec3 Transform::localEulerAngles() const { return toEuler(localRotation_); }
void Transform::setLocalEulerAngles(glm::vec3 d) { setLocalRotation(fromEuler(d)); }

const glm::mat4& Transform::localToWorld() const {
    if (dirty_) {
        // The rightmost factor acts first: scale, then rotation, then translation.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        if (parent_) {
            world_ = parent_->localToWorld() * local;
            // The rotation is carried beside the matrix because scale in the matrix would distort
            // one extracted from it. Normalizing stops rounding errors from growing down a deep
            // chain.
            worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Transform::lossyScale() const {
    // This call must come first: it also refreshes worldRotation_, which the next line reads
    // directly.
    const glm::mat4& m = localToWorld();
    // Taking the rotation off leaves the scale on the diagonal: 3 under a parent scaled by 2 gives
    // 6. Shear from a rotated child of an unevenly scaled parent lands off the diagonal and is
    // dropped.
    const glm::mat3 unrotated = glm::mat3_cast(glm::inverse(worldRotation_)) * glm::mat3(m);
    return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

// Needs a parent; setPosition sends roots to setLocalPosition instead.
void Transform::setPositionUnderParent(glm::vec3 p) { setLocalPosition(glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f))); }

void Transform::setRotation(glm::quat q) {
    // World rotation is parent times local, so local is the parent's inverse times world: yaw 120
    // under a parent at yaw 90 stores 30.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(glm::vec3 p, glm::quat q) {
    setPosition(p);
    setRotation(q);
}

glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setEulerAngles(glm::vec3 d) { setRotation(fromEuler(d)); }

glm::vec3 Transform::transformPoint(glm::vec3 p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::inverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1.0f));
}

void Transform::translate(glm::vec3 delta, Space space) {
    // Only the rotation is applied to a Self delta, so scale doesn't stretch the distance. At yaw
    // 90, (0, 0, 1) moves one unit along world x.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(glm::vec3 eulerDegrees, Space space) {
    const glm::quat r = fromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::lookAt(glm::vec3 target, glm::vec3 worldUp) {
    const glm::vec3 dir = target - position();
    // A target at the object's own position gives no direction to normalize, so the rotation stays
    // as it is.
    if (glm::length(dir) < 1e-6f) return;
    // quatLookAtLH builds a rotation whose +z looks along dir, matching our frame.
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->isChildOf(*this))) return;  // would make a cycle
    // The world pose has to be read before parent_ changes, since it is derived through the old
    // parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    bump(hierarchyChanges_);
    bump(scaleChanges_);  // the lossy scale is the new parent's times the local one
    if (worldPositionStays) {
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent of scale 2 becomes local 3. The setters that follow already
        // convert through the new parent.
        localScale_ = worldScale / parentScale;
        setRotation(worldRot);
        setPosition(worldPos);
    }
    // Needed when the local values were kept: they didn't change, but the world pose they stand
    // for did.
    invalidate();
    owner_->onParentChanged();
}

// For "a/b" the first pass looks for "a" and leaves "b". An empty path returns this transform, a
// trailing slash is ignored, and among children of the same name the first wins.
Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    // Starts at the parent, so a transform isn't its own child; setParent tests that case
    // separately.
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace engine
