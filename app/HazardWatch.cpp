#include "HazardWatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/PathFollower.h"
#include "hazards/CrossWalk.h"
#include "hazards/Human.h"
#include "hazards/Obstacle.h"
#include "hazards/Traffic.h"
#include "hazards/Train.h"
#include "path/SplinePath.h"
#include "physics/Collider.h"

namespace app {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The truck as the road sees it: half its length and width, and a margin around both.
constexpr float kTruckHalfLength = 4.9f;
constexpr float kTruckHalfWidth = 1.35f;
constexpr float kSpaceMargin = 0.4f;
constexpr float kTimeMargin = 0.2f;  // seconds either side of a mover's passage
// The throttle as a driver feels it: how quickly the held truck picks up speed, at best and at
// worst (the step counter pauses a fifth of a second each second).
constexpr float kQuickPickUp = 40;  // units a second, per second
constexpr float kSlowPickUp = 25;
constexpr float kTopSpeed = 25;
// And how far it runs on after a lift.
constexpr float kLiftDelay = 0.3f;  // the step counter may be between steps
constexpr float kBraking = 55;
constexpr float kStopMargin = 3;
constexpr float kBehind = 12;       // route looked at behind the truck's centre
constexpr float kWatchRadius = 160;  // movers farther than this from the truck are left alone
// A train eases towards its target through overlapping tweens: its speed is a share of the way
// left, so it is read off the train itself; until it has been seen move, take a quick train.
constexpr float kQuickTrainEasing = 4;

// Seconds for the held truck to cover `d` from speed `v`.
float travelTime(float d, float v, float pickUp) {
    if (d <= 0) return 0;
    const float toTop = std::max(kTopSpeed - v, 0.0f) / pickUp;
    const float coveredToTop = v * toTop + 0.5f * pickUp * toTop * toTop;
    if (d >= coveredToTop) return toTop + (d - coveredToTop) / kTopSpeed;
    return (-v + std::sqrt(v * v + 2 * pickUp * d)) / pickUp;
}

float stoppingDistance(float v) { return v * kLiftDelay + v * v / (2 * kBraking); }

glm::vec3 flat(glm::vec3 v) { return {v.x, 0, v.z}; }
glm::vec3 across(glm::vec3 axis) { return {-axis.z, 0, axis.x}; }

}  // namespace

float HazardWatch::moverTime(const Mover& m, float d) {
    if (d <= 0) return 0;
    if (m.speed > 0) return d / m.speed;
    if (d >= m.trainRemaining) return kInfinity;
    return -m.trainEasing * std::log(1 - d / m.trainRemaining);
}

bool HazardWatch::conflicts(const Mover& m, float s, float v) {
    const glm::vec3 side = across(m.axis);
    const float band = m.sideReach + kTruckHalfWidth + kSpaceMargin;
    int first = -1, last = -1;
    for (int i = 0; i < kSamples; ++i) {
        if (std::abs(glm::dot(flat(ahead_[static_cast<size_t>(i)] - m.origin), side)) > band) continue;
        if (first < 0) first = i;
        last = i;
    }
    if (first < 0) return false;  // its path does not cross the road ahead
    const float zoneFrom = aheadFrom_ + static_cast<float>(first) - kTruckHalfLength - kSpaceMargin;
    const float zoneTo = aheadFrom_ + static_cast<float>(last) + kTruckHalfLength + kSpaceMargin;
    if (s >= zoneFrom) return false;  // inside the crossing or past it: drive on

    // The stretch of the mover's line the truck's body covers while it crosses.
    float alongMin = kInfinity, alongMax = -kInfinity;
    for (int i = std::max(0, static_cast<int>(zoneFrom - aheadFrom_)); i < kSamples && aheadFrom_ + static_cast<float>(i) <= zoneTo; ++i) {
        const float a = glm::dot(flat(ahead_[static_cast<size_t>(i)] - m.origin), m.axis);
        alongMin = std::min(alongMin, a);
        alongMax = std::max(alongMax, a);
    }
    alongMin -= kTruckHalfWidth + kSpaceMargin;
    alongMax += kTruckHalfWidth + kSpaceMargin;
    const float toLeave = alongMax - m.backReach;
    if (toLeave < 0) return false;  // it has gone by
    const float moverIn = moverTime(m, alongMin - m.frontReach), moverOut = moverTime(m, toLeave);
    // Held from now, the truck gets there no sooner than this and is through no later than that.
    const float truckIn = travelTime(zoneFrom - s, v, kQuickPickUp), truckOut = travelTime(zoneTo - s, v, kSlowPickUp);
    if (truckIn > moverOut + kTimeMargin || truckOut < moverIn - kTimeMargin) return false;
    return zoneFrom - s <= stoppingDistance(v) + kStopMargin;  // lift as late as still stops in time
}

float HazardWatch::observedSpeed(const engine::GameObject& train, float dt) {
    const float x = train.transform().position().x;
    const bool seen = seenTrain_.get() == &train;
    const float speed = seen && dt > 0 ? std::abs(x - seenTrainX_) / dt : 0;
    seenTrain_ = &train;
    seenTrainX_ = x;
    return speed;
}

bool HazardWatch::mustBrake(const game::PathFollower& truck) {
    if (!truck.pathSource) return false;
    engine::SplinePath& route = *truck.pathSource;
    const float s = truck.distance(), v = truck.speed;
    aheadFrom_ = s - kBehind;
    for (int i = 0; i < kSamples; ++i)
        ahead_[static_cast<size_t>(i)] = route.pointAtDistance(aheadFrom_ + static_cast<float>(i), engine::EndOfPath::Stop);
    const glm::vec3 here = truck.transform().position();
    engine::Scene& scene = truck.scene();

    // Measures the deadly box on `o` along and across `axis`.
    auto mover = [&](const engine::GameObject& o, glm::vec3 axis, float speed) -> std::optional<Mover> {
        const auto* box = o.getComponent<engine::BoxCollider>();
        if (!box) return std::nullopt;
        Mover m{o.transform().position(), axis, kInfinity, -kInfinity, 0, speed};
        const glm::vec3 half = box->size() * 0.5f;
        for (const float x : {-half.x, half.x})
            for (const float z : {-half.z, half.z}) {
                const glm::vec3 corner = flat(o.transform().transformPoint(box->center() + glm::vec3(x, 0, z)) - m.origin);
                const float a = glm::dot(corner, axis);
                m.backReach = std::min(m.backReach, a);
                m.frontReach = std::max(m.frontReach, a);
                m.sideReach = std::max(m.sideReach, std::abs(glm::dot(corner, across(axis))));
            }
        return m;
    };
    auto near = [&](const engine::GameObject& o) { return glm::distance(flat(o.transform().position()), flat(here)) < kWatchRadius; };

    for (const game::EnvCar* car : scene.objectsOfType<game::EnvCar>()) {
        const engine::GameObject& o = car->gameObject();
        if (!car->isAct || !o.getComponent<game::Obstacle>() || !near(o)) continue;
        if (const auto* train = o.getComponent<game::Train>()) {
            if (!train->isAct) continue;
            const float toGo = train->direction - o.transform().position().x;
            if (std::abs(toGo) < 0.01f) continue;
            auto m = mover(o, {toGo > 0 ? 1.0f : -1.0f, 0, 0}, 0);
            if (!m) continue;
            m->trainRemaining = std::abs(toGo);
            const float seen = observedSpeed(o, truck.time().deltaTime());
            // How quickly it eases, read off its speed now (capped at the slowest a 20 s tween allows).
            m->trainEasing = seen > 0 ? std::min(m->trainRemaining / seen, game::Train::kTravelSeconds) : kQuickTrainEasing;
            if (conflicts(*m, s, v)) return true;
            continue;
        }
        const auto axis = game::directionAxis(car->direction);
        if (!axis || axis->y != 0) continue;
        if (auto m = mover(o, *axis, car->speed()); m && conflicts(*m, s, v)) return true;
    }

    // Pedestrians walking, or about to: their crosswalk is armed and their slot's key is free.
    for (const game::CrossWalkBase* walk : scene.objectsOfType<game::CrossWalkBase>()) {
        for (size_t i = 0; i < walk->Humans.size() && i < game::CrossWalkBase::kSlots; ++i) {
            const engine::GameObject* o = walk->Humans[i].get();
            const auto* human = o && o->activeInHierarchy() ? o->getComponent<game::Human>() : nullptr;
            if (!human || !near(*o)) continue;
            const bool coming = human->isAction || (walk->armed() && walk->store().getInt(walk->keys()[i]) == 0);
            if (!coming) continue;
            const engine::Transform* parent = o->transform().parent();
            const glm::vec3 axis = glm::normalize(flat(parent ? parent->rotation() * glm::vec3(-1, 0, 0) : glm::vec3(-1, 0, 0)));
            if (auto m = mover(*o, axis, game::Human::kSpeed); m && conflicts(*m, s, v)) return true;
        }
    }
    return false;
}

}  // namespace app
