// One frame of 5,000 live tweens of mixed kinds (moves, local moves, one-axis
// moves, scales, jumps), each on its own object.
#include <benchmark/benchmark.h>

#include "support/TestRuntime.h"
#include "tween/Tweens.h"

using namespace engine;

namespace {

void BM_AdvanceLiveTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    testing_support::TestRuntime rt;
    std::vector<GameObject*> objects;
    Scene& scene = rt.activate([&](Scene& s) {
        for (int i = 0; i < count; ++i) objects.push_back(&s.createObject("o"));
    });
    Tweens& lib = scene.service<Tweens>();
    // Room for one tween per object is set before the first tween starts.
    lib.setCapacity(static_cast<size_t>(count));
    // A million seconds is 60 million frames of 1/60 s, so no tween completes and the live count
    // holds.
    constexpr float kForever = 1e6f;  // they stay live for the whole run
    for (int i = 0; i < count; ++i) {
        Transform& t = objects[static_cast<size_t>(i)]->transform();
        const glm::vec3 to(static_cast<float>(i), 1, 2);
        // Deals the kinds out in turn: 5,000 objects give 1,000 of each, and neighbouring tweens
        // always differ in kind.
        switch (i % 5) {
            case 0: lib.move(t, to, kForever); break;
            case 1: lib.moveLocal(t, to, kForever); break;
            case 2: lib.moveY(t, 5, kForever); break;
            case 3: lib.scale(t, glm::vec3(2), kForever); break;
            case 4: lib.jump(t, to, 3, 2, kForever); break;
        }
    }
    lib.advance(1.0f / 60.0f);  // start values taken
    for (auto _ : state) lib.advance(1.0f / 60.0f);
    state.counters["tweens"] = static_cast<double>(lib.liveCount());
    // The rate of tweens per second, inverted into time per tween. The value is in seconds: 100
    // microseconds an iteration over 5,000 tweens gives 2e-8, which is 20 ns.
    state.counters["ns/tween"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_AdvanceLiveTweens)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
