/*
 * Keeps a route's sampled path up to date with its anchors, settings and object position. Setters
 * only mark the path as stale, and the next call to path() samples it again or takes it from a
 * small cache shared by the whole process. Subscribers are told after the new path is in place, so
 * they can query it from their callbacks.
 */
#include "path/SplinePath.h"

#include <algorithm>
#include <list>
#include <mutex>

#include "path/Spline.h"
#include "scene/Transform.h"

namespace engine {

namespace {

// Routes sampled lately, so that a level restarted or built again (and the
// next level built ahead) reuses its sampled paths. The key is exact: the
// world-space anchors, `closed` and the spacing.
class SampledRoutes {
public:
    // Compares floats exactly, so the slightest move of the object is a miss. A hit moves to the
    // front, which keeps the list ordered by last use.
    std::shared_ptr<const VertexPath> get(const std::vector<glm::vec3>& world, bool closed, float spacing) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->closed == closed && it->spacing == spacing && it->anchors == world) {
                entries_.splice(entries_.begin(), entries_, it);
                return entries_.front().path;
            }
        }
        return nullptr;
    }
    void put(std::vector<glm::vec3> world, bool closed, float spacing, std::shared_ptr<const VertexPath> path) {
        std::lock_guard lock(mutex_);
        entries_.push_front({std::move(world), closed, spacing, std::move(path)});
        // The back entry is the one unused for longest.
        if (entries_.size() > kCapacity) entries_.pop_back();
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    static constexpr size_t kCapacity = 8;  // a level's few routes, and the next level's
    struct Entry {
        std::vector<glm::vec3> anchors;
        bool closed;
        float spacing;
        std::shared_ptr<const VertexPath> path;
    };
    // Guards entries_, which all SplinePath objects share.
    std::mutex mutex_;
    std::list<Entry> entries_;
};

SampledRoutes& sampledRoutes() {
    static SampledRoutes routes;
    return routes;
}

}  // namespace

void forgetSampledRoutes() { sampledRoutes().clear(); }

void SplinePath::setPoints(std::vector<glm::vec3> anchors) {
    // Nothing is sampled here, so several setters in a row cost one rebuild.
    points_ = std::move(anchors);
    dirty_ = true;
}

void SplinePath::setClosed(bool closed) {
    closed_ = closed;
    dirty_ = true;
}

void SplinePath::setSpacing(float spacing) {
    // The sampler divides by the spacing, so it is kept above zero.
    spacing_ = std::max(spacing, 0.01f);
    dirty_ = true;
}

std::string SplinePath::problem() const { return routeProblem(points_, closed_, spacing_); }

void SplinePath::validate() const {
    if (const std::string p = problem(); !p.empty()) throw FieldError("points", "the route " + p);
}

const VertexPath& SplinePath::path() {
    // The change count tells whether the object has moved since the last build. The returned
    // reference is to a member that the next rebuild overwrites.
    if (dirty_ || builtAtChange_ != transform().changeCount()) rebuild();
    return path_;
}

void SplinePath::rebuild() {
    const Transform& t = transform();
    std::vector<glm::vec3> world;
    world.reserve(points_.size());
    // Sampling in world space keeps the spacing in world units even when the object is scaled.
    for (const glm::vec3& p : points_) world.push_back(t.transformPoint(p));
    if (auto known = sampledRoutes().get(world, closed_, spacing_)) {
        path_ = *known;
    } else {
        auto sampled = std::make_shared<const VertexPath>(sampleSpline(world, closed_, spacing_), closed_);
        // Copied, so dropping the cache entry later does not affect this path.
        path_ = *sampled;
        sampledRoutes().put(std::move(world), closed_, spacing_, std::move(sampled));
    }
    // Cleared before the callbacks run; otherwise a callback asking for path() would start another
    // rebuild.
    dirty_ = false;
    builtAtChange_ = t.changeCount();
    const bool first = !built_;
    built_ = true;
    if (first) return;
    // Subscribers whose component is gone are removed here, so they need not unsubscribe.
    std::erase_if(subscribers_, [](const Subscriber& s) { return !s.owner; });
    const auto calls = subscribers_;  // a callback may subscribe more
    // The owner is tested again because an earlier callback may have destroyed it.
    for (const Subscriber& s : calls)
        if (s.owner) s.callback();
}

void SplinePath::onPathUpdated(const Component& subscriber, std::function<void()> callback) {
    subscribers_.push_back({&subscriber, std::move(callback)});
}

void SplinePath::fields(FieldList<SplinePath>& f) {
    f("points", &SplinePath::points_)("closed", &SplinePath::closed_)("spacing", &SplinePath::spacing_);
}

}  // namespace engine
