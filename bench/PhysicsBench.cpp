// 300 kinematic movers crossing 60 trigger volumes, stepped at 50 Hz: once
// through our physics layer (transform sync, Bullet, trigger hooks delivered
// to a component on every volume) and once as the same world in plain Bullet.
#include <benchmark/benchmark.h>

#include "physics/BulletBaseline.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

constexpr int kVolumes = 60;
constexpr int kMovers = 300;
// The volumes stand every 10 units from x = 0 to 590, so a route of 600 keeps the same gap between
// the last volume and the first when a mover wraps.
constexpr float kRouteLength = 10.0f * kVolumes;
constexpr float kStep = 0.02f;
constexpr float kPerStep = 10.0f * kStep;  // 10 units a second
const glm::vec3 kVolumeSize{4, 4, 4};
const glm::vec3 kMoverSize{1, 1, 1};

glm::vec3 volumeAt(int i) { return {10.0f * static_cast<float>(i), 0, 0}; }
// Spreads the movers 2 units apart in five lanes from z = -1.2 to 1.2. Mover 7 starts at x = 600 *
// 7 / 300 = 14, in the lane 7 % 5 - 2 = 0.
glm::vec3 moverStart(int k) { return {kRouteLength * static_cast<float>(k) / kMovers, 0, 0.6f * static_cast<float>(k % 5 - 2)}; }
// Subtracting the length instead of resetting to 0 keeps the overshoot: 599.9 goes to 600.1 and
// then 0.1. One subtraction is enough, as a step is only 0.2 units.
glm::vec3 advance(glm::vec3 p) {
    p.x += kPerStep;
    if (p.x > kRouteLength) p.x -= kRouteLength;
    return p;
}

// Sits on the volumes and not on the movers, so only the volume's side of a touching pair is
// counted. All instances add to one shared counter, whose address must be set before the first
// step because the hooks write through it.
struct HookCounter : Component {
    long* hooks = nullptr;
    void onTriggerEnter(Collider&) override { ++*hooks; }
    void onTriggerStay(Collider&) override { ++*hooks; }
    void onTriggerExit(Collider&) override { ++*hooks; }
};

void BM_CrossingThroughOurLayer(benchmark::State& state) {
    testing_support::TestRuntime rt;
    long hooks = 0;
    std::vector<Transform*> movers;
    std::vector<glm::vec3> positions;
    Scene& scene = rt.activate([&](Scene& s) {
        for (int i = 0; i < kVolumes; ++i) {
            GameObject& v = s.createObject("volume");
            v.transform().setPosition(volumeAt(i));
            auto& box = v.addComponent<BoxCollider>();
            box.setSize(kVolumeSize);
            box.setTrigger(true);
            v.addComponent<HookCounter>().hooks = &hooks;
        }
        for (int k = 0; k < kMovers; ++k) {
            GameObject& m = s.createObject("mover");
            m.transform().setPosition(moverStart(k));
            m.addComponent<BoxCollider>().setSize(kMoverSize);
            auto& rb = m.addComponent<Rigidbody>();
            rb.setKinematic(true);
            rb.setUseGravity(false);
            movers.push_back(&m.transform());
            positions.push_back(moverStart(k));
        }
    });
    PhysicsWorld& world = scene.service<PhysicsWorld>();
    // Each position is advanced from the bench's own copy and written before the step, so the
    // movement never depends on what physics leaves in the transform.
    auto stepOnce = [&] {
        for (size_t k = 0; k < movers.size(); ++k) movers[k]->setPosition(positions[k] = advance(positions[k]));
        world.step(kStep);
    };
    // A hundred untimed steps carry each mover 100 * 0.2 = 20 units, two volume spacings, so the
    // first contacts are over before timing starts.
    for (int i = 0; i < 100; ++i) stepOnce();
    // Drops the warm-up's hooks, since the average below divides by the timed iterations alone.
    hooks = 0;
    for (auto _ : state) stepOnce();
    state.counters["hooks/step"] = benchmark::Counter(static_cast<double>(hooks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CrossingThroughOurLayer)->Unit(benchmark::kMicrosecond);

void BM_CrossingPlainBullet(benchmark::State& state) {
    std::vector<glm::vec3> volumes, movers;
    for (int i = 0; i < kVolumes; ++i) volumes.push_back(volumeAt(i));
    for (int k = 0; k < kMovers; ++k) movers.push_back(moverStart(k));
    BulletCrossingBaseline world(volumes, kVolumeSize, movers, kMoverSize);
    auto stepOnce = [&] {
        for (size_t k = 0; k < movers.size(); ++k) world.placeMover(k, movers[k] = advance(movers[k]));
        world.step(kStep);
    };
    // The same warm-up as the layered run, so both start timing with the movers in the same
    // places.
    for (int i = 0; i < 100; ++i) stepOnce();
    for (auto _ : state) stepOnce();
    // The pairs are counted on steps of their own: pausing the timer around a
    // count in every timed step costs about a microsecond a step in itself.
    constexpr int kCounted = 100;
    double touching = 0;
    for (int i = 0; i < kCounted; ++i) {
        stepOnce();
        touching += static_cast<double>(world.touchingPairs());
    }
    state.counters["pairs/step"] = touching / kCounted;
}
BENCHMARK(BM_CrossingPlainBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
