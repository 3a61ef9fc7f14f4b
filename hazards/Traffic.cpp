/*
 * Moves crossing traffic and makes more of it. A spawner adds up frame time and, when a period
 * completes, takes a pooled copy of a randomly drawn template, marks its EnvCarCollider and sets
 * its direction. EnvCar then slides the copy while the run's state allows, until a crash stops it
 * or a CarInstExit trigger removes it. Spawning itself does not look at the run's state.
 */
#include "Traffic.h"

#include <cmath>

#include "anim/Animator.h"
#include "core/PlayerController.h"
#include "core/SoundManager.h"
#include "core/Tags.h"
#include "physics/Collider.h"
#include "scene/PrefabPool.h"

namespace game {

namespace {
constexpr float kHornVolume = 0.7f;
const std::string kExcavate = "isExc";
}  // namespace

std::optional<glm::vec3> directionAxis(int code) {
    switch (code) {
        case 1: return glm::vec3(1, 0, 0);
        case 2: return glm::vec3(0, 1, 0);
        case 3: return glm::vec3(0, 0, 1);
        case 4: return glm::vec3(0, 0, -1);
        case 5: return glm::vec3(-1, 0, 0);
        default: return std::nullopt;
    }
}

// One call moves at most one unit, so a long frame cannot make a vehicle leap: at speed 15, a dt
// of 0.02 gives 0.3, while 0.1 would give 1.5 and is cut to 1.
void slideAlong(engine::Transform& t, int code, float speed, float dt) {
    const auto axis = directionAxis(code);
    if (!axis) return;
    t.setPosition(t.position() + *axis * std::min(speed * dt, 1.0f));
}

bool trafficMoves(const engine::Ref<PlayerController>& player) {
    using S = PlayerController::PlayerState;
    return player && (player->playerstate == S::Prepare || player->playerstate == S::Playing);
}

// Whatever isAct was loaded with, the car starts active.
void EnvCar::start() {
    isAct = true;
    player = scene().findObjectOfType<PlayerController>();
}

void EnvCar::update() {
    if (!isAct || !trafficMoves(player)) return;
    slideAlong(transform(), direction, speed_, time().deltaTime());
}

void EnvCarCollider::onTriggerEnter(engine::Collider& other) {
    if (other.compareTag(tags::Truck)) isAct = true;
}

void EnvExcavator::start() {
    player = scene().findObjectOfType<PlayerController>();
    anim = gameObject().getComponentInChildren<engine::Animator>();
}

// Moves in two cases: in Playing once the truck has entered the trigger on ColliderEx, or in
// Prepare when its own isAct is set. That flag alone does not move it in Playing.
void EnvExcavator::update() {
    if (!player) return;
    using S = PlayerController::PlayerState;
    const auto* trigger = ColliderEx ? ColliderEx->getComponent<EnvCarCollider>() : nullptr;
    const bool woken = trigger && trigger->isAct && player->playerstate == S::Playing;
    const bool early = isAct && player->playerstate == S::Prepare;
    if (!woken && !early) return;
    if (anim) anim->setBool(kExcavate, true);
    slideAlong(transform(), direction, speed, time().deltaTime());
}

void CarSpawnerBase::start() {
    for (const engine::PrefabRef& prefab : Cars) {
        if (!prefab) continue;
        engine::PrefabPool& pool = engine::pool(scene(), prefab);
        // Counting from the pool's current size lets spawners that share a template add to each
        // other's copies.
        pool.reserve(pool.size() + kCopiesPerTemplate);
    }
}

bool CarSpawnerBase::due(float period) {
    elapsed += time().deltaTime();
    if (elapsed < period) return false;
    // With a period of 3, a total of 3.02 leaves 0.02, so the cadence does not drift. A long frame
    // still yields one spawn: 7 leaves 1, and the extra period is dropped.
    elapsed = std::fmod(elapsed, period);
    return true;
}

size_t CarSpawnerBase::draw(size_t count) { return static_cast<size_t>(random().range(0, static_cast<int>(count))); }

void CarSpawnerBase::spawn(size_t index, glm::vec3 position, float yaw) {
    const engine::PrefabRef& prefab = Cars[index];
    if (!prefab) return;
    const glm::quat rotation = engine::Transform::fromEuler({0, yaw, 0});
    engine::GameObject* copy = engine::pool(scene(), prefab).take(position, rotation);
    if (!copy) return;
    if (auto* marker = copy->getComponentInChildren<EnvCarCollider>()) marker->isAct = true;
    // The spawner's code replaces the template's own, so one template can serve roads running
    // different ways.
    if (auto* car = copy->getComponent<EnvCar>()) car->direction = direction;
}

// Every frame, whatever the run's state: vehicles made after the run ended wait at the spawn point.
void CarInstantiate::update() {
    if (!due(kPeriod)) return;
    if (Cars.size() < kTemplates) return;  // a short list: the level check names it
    spawn(draw(kTemplates), transform().position(), static_cast<float>(angle));
}

void CarInstantiate3Way::update() {
    if (!due(kPeriod)) return;
    // Both sizes are checked first because the draws below index the lists directly.
    if (Cars.size() < kTemplates || WayPoints.size() < kWayPoints) return;
    const size_t index = draw(kTemplates);
    const engine::Transform* at = WayPoints[draw(kWayPoints)].get();
    if (!at) return;
    spawn(index, at->position(), angle);
}

void CarInstExit::onTriggerEnter(engine::Collider& other) {
    if (other.compareTag(tags::Car)) scene().destroy(other.gameObject());
}

void CarHorn::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag(tags::FollowBox)) return;
    playSound(&SoundManager::audio2, kHornVolume);
}

}  // namespace game
