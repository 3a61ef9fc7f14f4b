#include "levels/Scatter.h"

#include <algorithm>
#include <cmath>

#include "core/Tags.h"
#include "hazards/Train.h"
#include "physics/Collider.h"
#include "random/Random.h"
#include "render/MeshRenderer.h"
#include "render/RoadStrip.h"
#include "scene/GameObject.h"
#include "scene/Scene.h"

namespace game {

// What the survey found, kept by the scatter between its placing calls (so
// not in the unnamed namespace).
namespace scatter {

struct Road {
    engine::SplinePath* path;
    float clear;  // half the road's width and its shoulder
};

struct Land {
    std::vector<Road> roads;
    std::vector<std::pair<glm::vec3, glm::vec3>> rails;  // a point and the direction
    std::vector<glm::vec3> features;
    std::vector<glm::vec3> scenery;
};

}  // namespace scatter

namespace {

using scatter::Land;
using scatter::Road;

constexpr float kRailClearance = 8;  // from a railway's centre line
constexpr int kTries = 8;            // draws for one piece before the spot is given up
constexpr float kMaxDensity = 50;
constexpr int kPiecesPerStep = 4;    // a fraction of a millisecond of placing a call

glm::vec2 flat(glm::vec3 p) { return {p.x, p.z}; }

// Where a feature can be seen or hit: its own place and each of its parts
// (a store's shop stands 19 units off its zone), one point per few units.
void addFeature(const engine::GameObject& o, std::vector<glm::vec3>& points) {
    constexpr float kMerge = 4;
    const auto near = [&](glm::vec3 p) {
        for (glm::vec3 q : points)
            if (glm::distance(flat(p), flat(q)) < kMerge) return true;
        return false;
    };
    const auto parts = o.getComponentsInChildren<engine::MeshRenderer>(true);
    if (parts.empty() && !o.getComponentInChildren<engine::Collider>(true)) return;
    points.push_back(o.transform().position());
    for (const engine::MeshRenderer* part : parts)
        if (const glm::vec3 p = part->transform().position(); !near(p)) points.push_back(p);
}

Land survey(engine::Scene& scene, const engine::GameObject& own) {
    Land land;
    for (engine::RoadStrip* strip : scene.findObjectsOfType<engine::RoadStrip>()) {
        engine::SplinePath* path = strip->route ? strip->route.get() : strip->gameObject().getComponent<engine::SplinePath>();
        if (path) land.roads.push_back({path, strip->width * 0.5f + strip->shoulderWidth});
    }
    for (TrainPoint* rail : scene.findObjectsOfType<TrainPoint>())
        land.rails.push_back({rail->transform().position(), rail->transform().rotation() * glm::vec3(1, 0, 0)});
    for (engine::GameObject* o : scene.rootObjects()) {
        if (o == &own || o->compareTag(tags::Ground) || o->getComponent<engine::RoadStrip>()) continue;
        addFeature(*o, land.features);
    }
    return land;
}

// The cheap tests first: the distance to each road is a search along its path.
bool free(const Land& land, glm::vec3 p, const Scatter& s) {
    for (glm::vec3 q : land.scenery)
        if (glm::distance(flat(p), flat(q)) < s.spacing) return false;
    for (glm::vec3 f : land.features)
        if (glm::distance(flat(p), flat(f)) < s.clearance) return false;
    for (const auto& [point, direction] : land.rails) {
        const glm::vec2 d = glm::normalize(flat(direction));
        const glm::vec2 off = flat(p) - flat(point);
        if (std::abs(off.x * d.y - off.y * d.x) < kRailClearance) return false;
    }
    for (const Road& road : land.roads) {
        const glm::vec3 at = road.path->pointAtDistance(road.path->closestDistance(p), engine::EndOfPath::Stop);
        if (glm::distance(flat(p), flat(at)) < road.clear + s.near) return false;
    }
    return true;
}

}  // namespace

void Scatter::validate() const {
    if (!route) throw engine::FieldError("route", "needs the route to scatter along");
    if (palette.empty()) throw engine::FieldError("palette", "needs at least one template");
    for (const engine::PrefabRef& p : palette)
        if (!p) throw engine::FieldError("palette", "names no template");
    if (!(density > 0 && density <= kMaxDensity)) throw engine::FieldError("density", "must be above 0 and at most 50 pieces per 100 units");
    if (near < 0) throw engine::FieldError("near", "must not be negative");
    if (far <= near) throw engine::FieldError("far", "must be more than near");
    if (clearance < 0) throw engine::FieldError("clearance", "must not be negative");
    if (spacing < 0) throw engine::FieldError("spacing", "must not be negative");
    if (!(minScale > 0 && maxScale >= minScale)) throw engine::FieldError("maxScale", "the scales must be above 0, minScale at most maxScale");
}

struct Scatter::Layout {
    scatter::Land land;
    engine::Random random;
    int count = 0;
    float roadClear = 0;
};

Scatter::Scatter() = default;
Scatter::~Scatter() = default;

bool Scatter::place() {
    engine::SplinePath& path = *route;
    const float length = path.length();
    if (length <= 0) return true;
    if (!layout_) {
        // The first call only surveys: it walks every root object.
        layout_ = std::make_unique<Layout>(Layout{survey(scene(), gameObject()), engine::Random(static_cast<uint64_t>(seed)),
                                                  static_cast<int>(std::lround(length / 100.0f * density)), 0});
        layout_->roadClear = layout_->land.roads.empty() ? 0 : layout_->land.roads.front().clear;
        return false;
    }
    Land& land = layout_->land;
    engine::Random& random = layout_->random;
    const int count = layout_->count;
    const float roadClear = layout_->roadClear;
    for (const int last = std::min(count, next_ + kPiecesPerStep); next_ < last; ++next_) {
        const int i = next_;
        for (int attempt = 0; attempt < kTries; ++attempt) {
            // Spread evenly along the route, with a jitter so no rows show.
            const float d = (static_cast<float>(i) + random.value()) * length / static_cast<float>(count);
            const float side = (random.value() < 0.5f ? -1.0f : 1.0f) * (roadClear + random.range(near, far));
            const glm::quat facing = path.rotationAtDistance(d, engine::EndOfPath::Stop);
            const glm::vec3 at = path.pointAtDistance(d, engine::EndOfPath::Stop) + facing * glm::vec3(side, 0, 0);
            const size_t pick = static_cast<size_t>(random.range(0, static_cast<int>(palette.size())));
            const float yaw = (side < 0 ? 90.0f : -90.0f) + random.range(-20.0f, 20.0f);  // fronts face the road
            const float scale = random.range(minScale, maxScale);
            if (!free(land, at, *this)) continue;
            engine::GameObject* copy =
                engine::instantiate(scene(), *palette[pick], glm::vec3(at.x, 0, at.z), facing * engine::Transform::fromEuler({0, yaw, 0}), &transform());
            if (!copy) break;
            copy->transform().setLocalScale(copy->transform().localScale() * scale);
            land.scenery.push_back(at);
            ++placed_;
            break;
        }
    }
    if (next_ < count) return false;
    layout_.reset();  // the survey is not needed once all is placed
    return true;
}

}  // namespace game
