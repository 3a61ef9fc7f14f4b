#include "path/SplinePath.h"

#include <algorithm>

#include "path/Spline.h"
#include "scene/Transform.h"

namespace engine {

void SplinePath::setPoints(std::vector<glm::vec3> anchors) {
    points_ = std::move(anchors);
    dirty_ = true;
}

void SplinePath::setClosed(bool closed) {
    closed_ = closed;
    dirty_ = true;
}

void SplinePath::setSpacing(float spacing) {
    spacing_ = std::max(spacing, 0.01f);
    dirty_ = true;
}

std::string SplinePath::problem() const { return routeProblem(points_, closed_, spacing_); }

void SplinePath::validate() const {
    if (const std::string p = problem(); !p.empty()) throw FieldError("points", "the route " + p);
}

const VertexPath& SplinePath::path() {
    if (dirty_ || builtAtChange_ != transform().changeCount()) rebuild();
    return path_;
}

void SplinePath::rebuild() {
    const Transform& t = transform();
    std::vector<glm::vec3> world;
    world.reserve(points_.size());
    for (const glm::vec3& p : points_) world.push_back(t.transformPoint(p));
    path_ = VertexPath(sampleSpline(world, closed_, spacing_), closed_);
    dirty_ = false;
    builtAtChange_ = t.changeCount();
    const bool first = !built_;
    built_ = true;
    if (first) return;
    std::erase_if(subscribers_, [](const Subscriber& s) { return !s.owner; });
    const auto calls = subscribers_;  // a callback may subscribe more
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
