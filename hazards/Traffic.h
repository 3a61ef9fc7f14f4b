#pragma once
// Crossing traffic: vehicles that slide along one world axis while the run is
// in Prepare or Playing, spawners that make them at a fixed cadence, the
// despawn trigger, a roadside machine woken by the truck, and the horn.
#include <optional>
#include <vector>

#include "engine.h"

namespace engine {
class Animator;
}

namespace game {

class PlayerController;

// The world axis of a direction code: 1 +X, 2 +Y, 3 +Z, 4 -Z, 5 -X; any other moves nothing.
std::optional<glm::vec3> directionAxis(int code);

// Slides `t` towards one unit along the code's axis, by at most speed × dt.
void slideAlong(engine::Transform& t, int code, float speed, float dt);

// Whether traffic moves in this state: Prepare or Playing only.
bool trafficMoves(const engine::Ref<PlayerController>& player);

class EnvCar : public engine::Component {
public:
    static constexpr float kSpeed = 15;

    int direction = 0;
    bool isAct = false;

    void start() override;
    void update() override;
    float speed() const { return speed_; }

    static void fields(engine::FieldList<EnvCar>& f) { f("direction", &EnvCar::direction)("isAct", &EnvCar::isAct); }

private:
    engine::Ref<PlayerController> player;
    float speed_ = kSpeed;
};

// A trigger that remembers the truck entered it (or that a spawner marked it).
class EnvCarCollider : public engine::Component {
public:
    bool isAct = false;
    void onTriggerEnter(engine::Collider& other) override;
    static void fields(engine::FieldList<EnvCarCollider>& f) { f("isAct", &EnvCarCollider::isAct); }
};

class EnvExcavator : public engine::Component {
public:
    int direction = 0;
    bool isAct = false;
    engine::Ref<engine::GameObject> ColliderEx;
    float speed = 15;

    void start() override;
    void update() override;

    static void fields(engine::FieldList<EnvExcavator>& f) {
        f("direction", &EnvExcavator::direction)("isAct", &EnvExcavator::isAct)("ColliderEx", &EnvExcavator::ColliderEx)(
            "speed", &EnvExcavator::speed);
    }

private:
    engine::Ref<PlayerController> player;
    engine::Ref<engine::Animator> anim;
};

// What both spawners share: the accumulator, the templates and the copy.
class CarSpawnerBase : public engine::Component {
public:
    static constexpr size_t kTemplates = 4;
    // Copies of each template a spawner adds to the template's pool at level
    // start: the vehicles of one template it has on the road at once, with
    // room to spare.
    static constexpr size_t kCopiesPerTemplate = 5;

    void start() override;

    std::vector<engine::PrefabRef> Cars;
    int direction = 0;

protected:
    // Adds the frame time; true when a period is complete (the remainder is kept).
    bool due(float period);
    // A copy of Cars[index] at `position`, turned by `yaw` degrees, marked and sent along `direction`.
    void spawn(size_t index, glm::vec3 position, float yaw);
    // A uniform draw from 0 … count-1.
    size_t draw(size_t count);

    template <class C>
    static void spawnerFields(engine::FieldList<C>& f) {
        f("Cars", static_cast<std::vector<engine::PrefabRef> C::*>(&CarSpawnerBase::Cars))(
            "direction", static_cast<int C::*>(&CarSpawnerBase::direction));
    }

private:
    float elapsed = 0;
};

// Spawns at its own position every 3 s.
class CarInstantiate : public CarSpawnerBase {
public:
    static constexpr float kPeriod = 3;
    int angle = 0;
    void update() override;
    static void fields(engine::FieldList<CarInstantiate>& f) {
        spawnerFields(f);
        f("angle", &CarInstantiate::angle);
    }
};

// Spawns at one of three way points every second.
class CarInstantiate3Way : public CarSpawnerBase {
public:
    static constexpr float kPeriod = 1;
    static constexpr size_t kWayPoints = 3;
    std::vector<engine::Ref<engine::Transform>> WayPoints;
    float angle = 0;
    void update() override;
    static void fields(engine::FieldList<CarInstantiate3Way>& f) {
        spawnerFields(f);
        f("WayPoints", &CarInstantiate3Way::WayPoints)("angle", &CarInstantiate3Way::angle);
    }
};

// Removes the object of a "Car" collider that enters it.
class CarInstExit : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
};

// Honks when the truck's route companion enters it.
class CarHorn : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
