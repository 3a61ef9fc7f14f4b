// 300 trigger boxes on kinematic bodies (no solid collider of their own),
// driven by tweens and timed laps, crossing 60 static trigger areas that
// blink on a timer: whole frames at 50 Hz, one physics step each.
//
// For instruction counts, which stay put on a busy machine:
//   valgrind --tool=callgrind --toggle-collect='*measuredFrame*' build/bench/bench_triggers --benchmark_min_time=0.05
// and divide the collected instructions by the calls of measuredFrame.
#include <benchmark/benchmark.h>

#include "physics/Collider.h"
#include "physics/PhysicsStage.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "support/TestRuntime.h"
#include "tween/Tweens.h"

using namespace engine;

namespace {

constexpr int kAreas = 60;
constexpr int kMovers = 300;
constexpr float kSpacing = 10.0f;
constexpr float kBegin = -kSpacing;
constexpr float kEnd = kSpacing * kAreas;
constexpr float kSpeed = 10.0f;
constexpr float kFrame = 0.02f;

struct Area : Component {
    long* hooks = nullptr;
    int blinks = 0;
    void start() override { startSequence(blink()); }
    Sequence blink() {
        for (;;) {
            co_await seconds(0.25f);
            ++blinks;
        }
    }
    void onTriggerEnter(Collider&) override { ++*hooks; }
    void onTriggerStay(Collider&) override { ++*hooks; }
    void onTriggerExit(Collider&) override { ++*hooks; }
};

// Runs laps along the row of areas: a tween carries it to the end, a timer
// waits for the tween, and it starts again from the beginning.
struct Mover : Component {
    float firstX = 0, z = 0;
    void start() override { startSequence(laps()); }
    Sequence laps() {
        float x = firstX;
        for (;;) {
            transform().setPosition({x, 0, z});
            const float duration = (kEnd - x) / kSpeed;
            scene().service<Tweens>().move(transform(), {kEnd, 0, z}, duration).setEase(Ease::Linear);
            co_await seconds(duration);
            x = kBegin;
        }
    }
};

// One timed frame, out of line so that a profiler can count it alone.
[[gnu::noinline]] void measuredFrame(testing_support::TestRuntime& rt) { rt.frames(1, kFrame); }

void BM_TriggersCrossingAreas(benchmark::State& state) {
    testing_support::TestRuntime rt;
    rt.runtime().addStage(physicsStage());
    rt.runtime().addStage(tweenStage());
    long hooks = 0;
    rt.activate([&](Scene& s) {
        s.service<Tweens>().setCapacity(kMovers);
        for (int i = 0; i < kAreas; ++i) {
            GameObject& a = s.createObject("area");
            a.transform().setPosition({kSpacing * static_cast<float>(i), 0, 0});
            auto& box = a.addComponent<BoxCollider>();
            box.setSize({4, 4, 4});
            box.setTrigger(true);
            a.addComponent<Area>().hooks = &hooks;
        }
        for (int k = 0; k < kMovers; ++k) {
            GameObject& m = s.createObject("mover");
            auto& box = m.addComponent<BoxCollider>();
            box.setTrigger(true);
            auto& rb = m.addComponent<Rigidbody>();
            rb.setKinematic(true);
            rb.setUseGravity(false);
            auto& mover = m.addComponent<Mover>();
            mover.firstX = kBegin + (kEnd - kBegin) * static_cast<float>(k) / kMovers;
            mover.z = 0.6f * static_cast<float>(k % 5 - 2);
        }
    });
    rt.frames(100, kFrame);
    hooks = 0;
    for (auto _ : state) measuredFrame(rt);
    state.counters["hooks/frame"] = benchmark::Counter(static_cast<double>(hooks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TriggersCrossingAreas)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
