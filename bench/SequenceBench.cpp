// Timed sequences: the cost of starting and finishing one, and of a busy
// crosswalk scene with 400 live sequences and four new ones every frame.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "scene/Scene.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

struct Walker : Component {
    int steps = 0;
    Sequence shortWalk() {
        ++steps;
        co_await nextFrame();
        ++steps;
    }
    Sequence crossing(float seconds) {
        co_await engine::seconds(seconds);
        ++steps;
        co_await nextFrame();
        ++steps;
    }
};

Walker& walkerScene(testing_support::TestRuntime& rt) {
    Scene& s = rt.activate([](Scene& s) { s.createObject("walker").addComponent<Walker>(); });
    rt.frames(1);
    return *s.findObjectOfType<Walker>();
}

// One start plus one finish: started, resumed on the next frame, freed.
void BM_SequenceStartAndFinish(benchmark::State& state) {
    testing_support::TestRuntime rt;
    Walker& w = walkerScene(rt);
    Scene& scene = w.scene();
    uint64_t frame = 100;
    const size_t allocationsBefore = bench::allocationCount();
    for (auto _ : state) {
        w.startSequence(w.shortWalk());
        scene.resumeSequences(static_cast<double>(frame), frame + 1);
        ++frame;
    }
    state.counters["allocs/start"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - allocationsBefore) / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(w.steps);
}
BENCHMARK(BM_SequenceStartAndFinish);

// A frame of a busy crosswalk: 400 live sequences, four started per frame.
void BM_BusyCrosswalkFrame(benchmark::State& state) {
    testing_support::TestRuntime rt;
    Walker& w = walkerScene(rt);
    constexpr float kDt = 1.0f / 60.0f;
    // Each crossing lasts 100 frames, so four starts per frame keep about 400 alive.
    for (int i = 0; i < 100; ++i) {
        for (int k = 0; k < 4; ++k) w.startSequence(w.crossing(100 * kDt));
        rt.frames(1);
    }
    const size_t allocationsBefore = bench::allocationCount();
    size_t starts = 0;
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) w.startSequence(w.crossing(100 * kDt));
        starts += 4;
        rt.frames(1);
    }
    state.counters["live"] = benchmark::Counter(static_cast<double>(w.scene().sequences().liveCount()));
    state.counters["allocs/start"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - allocationsBefore) / static_cast<double>(starts));
}
BENCHMARK(BM_BusyCrosswalkFrame);

}  // namespace

BENCHMARK_MAIN();
