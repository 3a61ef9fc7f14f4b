// The store unloading a full stack in level 1: 96 pieces jumping onto the
// shelf, a star flying per piece and the money fountain playing. Reports the
// p99 frame time while unloading against the same level standing idle, and
// the heap allocations of frames without an unloading step (the steps spawn
// stars and start tweens; nothing else should allocate).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "AllocationCounter.h"
#include "GameSetup.h"
#include "Options.h"
#include "core/ScoreManager.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

double p99(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[std::min(ms.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(ms.size())))];
}

struct FrameStats {
    std::vector<double> ms;
    size_t quietFrames = 0, quietAllocations = 0, stepFrames = 0, stepAllocations = 0;
};

// Runs `frames` frames and sorts them by whether an unloading step paid in them.
FrameStats runFrames(Runtime& runtime, int frames) {
    FrameStats s;
    for (int i = 0; i < frames; ++i) {
        const int scoreBefore = game::ScoreManager::intance ? game::ScoreManager::intance->score : 0;
        const size_t allocationsBefore = bench::allocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        runtime.frame(kDt);
        const auto t1 = std::chrono::steady_clock::now();
        const size_t allocations = bench::allocationCount() - allocationsBefore;
        s.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (game::ScoreManager::intance && game::ScoreManager::intance->score != scoreBefore) {
            ++s.stepFrames;
            s.stepAllocations += allocations;
        } else {
            ++s.quietFrames;
            s.quietAllocations += allocations;
        }
    }
    return s;
}

void moveTo(Scene& scene, const char* name, glm::vec3 at) { scene.find(name)->transform().setPosition(at); }

void BM_UnloadingAFullStackInLevelOne(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / ("truckgame-bench-cargo-" + std::to_string(::getpid()));
    for (auto _ : state) {
        app::Options o;
        o.headless = true;
        o.dataDir = data;
        o.assets = TRUCKGAME_PACKAGED_DIR;
        auto game = app::makeGame(o);
        Runtime& runtime = *game->runtime;
        runtime.scenes().loadScene(1);
        runtime.scenes().activatePending();
        Scene& scene = *runtime.activeScene();
        const glm::vec3 truck = scene.find("Truck")->transform().position();
        runFrames(runtime, 60);
        const FrameStats idle = runFrames(runtime, 600);

        // Load the stack where the truck stands, then bring the store to it.
        moveTo(scene, "LoadingArea1", truck);
        runFrames(runtime, 660);
        moveTo(scene, "LoadingArea1", truck + glm::vec3(0, 0, 300));
        runFrames(runtime, 10);
        scene.findByPath("StoreExit1/Fountain")->setActive(true);
        const FrameStats fountain = runFrames(runtime, 300);
        moveTo(scene, "Store1", truck);
        const FrameStats unloading = runFrames(runtime, 620);

        state.counters["idle_p99_ms"] = p99(idle.ms);
        state.counters["fountain_p99_ms"] = p99(fountain.ms);
        state.counters["unloading_p99_ms"] = p99(unloading.ms);
        state.counters["fountain_allocs_per_frame"] =
            static_cast<double>(fountain.quietAllocations) / static_cast<double>(fountain.quietFrames);
        state.counters["pieces"] = static_cast<double>(game::ScoreManager::intance->score / 10);
        state.counters["quiet_frames"] = static_cast<double>(unloading.quietFrames);
        state.counters["allocs_per_quiet_frame"] =
            static_cast<double>(unloading.quietAllocations) / static_cast<double>(std::max<size_t>(1, unloading.quietFrames));
        state.counters["allocs_per_step_frame"] =
            static_cast<double>(unloading.stepAllocations) / static_cast<double>(std::max<size_t>(1, unloading.stepFrames));
        state.counters["idle_allocs_per_frame"] = static_cast<double>(idle.quietAllocations) / static_cast<double>(idle.quietFrames);
        game.reset();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_UnloadingAFullStackInLevelOne)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
