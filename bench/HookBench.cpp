// Frame-hook dispatch on a level-like mix: 1,000 components of which 5 %
// write the frame hook, against a bare virtual call on just those 50.
#include <benchmark/benchmark.h>

#include "scene/Scene.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

constexpr int kComponents = 1000;
constexpr int kUpdaters = 50;

struct Idle : Component {};
struct Busy : Component {
    int ticks = 0;
    void update() override { benchmark::DoNotOptimize(++ticks); }
};

// Every 20th component writes the frame hook; the rest are scene furniture.
std::vector<Component*> levelMix(Scene& s) {
    std::vector<Component*> busy;
    for (int i = 0; i < kComponents; ++i) {
        GameObject& o = s.createObject("o");
        if (i % (kComponents / kUpdaters) == 0) busy.push_back(&o.addComponent<Busy>());
        else o.addComponent<Idle>();
    }
    return busy;
}

void perUsefulHook(benchmark::State& state) {
    state.counters["ns/hook"] = benchmark::Counter(static_cast<double>(kUpdaters),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FrameHookPass(benchmark::State& state) {
    testing_support::TestRuntime rt;
    Scene& scene = rt.activate([](Scene& s) { levelMix(s); });
    rt.frames(1);  // every component started
    for (auto _ : state) scene.runUpdate();
    perUsefulHook(state);
}
BENCHMARK(BM_FrameHookPass);

void BM_BareVirtualCall(benchmark::State& state) {
    testing_support::TestRuntime rt;
    std::vector<Component*> busy;
    rt.activate([&](Scene& s) { busy = levelMix(s); });
    for (auto _ : state) {
        for (Component* c : busy) c->update();
        benchmark::ClobberMemory();
    }
    perUsefulHook(state);
}
BENCHMARK(BM_BareVirtualCall);

}  // namespace

BENCHMARK_MAIN();
