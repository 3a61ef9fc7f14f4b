// Level 1 headless, frame by frame, as shipped and with a heavy road: an armed
// crosswalk (four new timed sequences every frame, about 336 alive) and two
// spawners with a hundred vehicles sliding across the map. Reports the mean
// and 99th percentile frame and the heap allocations of frames that spawn
// nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <unistd.h>

#include "AllocationCounter.h"
#include "GameSetup.h"
#include "Options.h"
#include "hazards/CrossWalk.h"
#include "hazards/Traffic.h"
#include "log/Log.h"
#include "scene/SceneLoader.h"

namespace {

constexpr int kWarmUpFrames = 240;
constexpr int kVehicles = 100;
constexpr float kFrame = 1.0f / 60;

std::unique_ptr<app::Game> openLevel1(const std::filesystem::path& data) {
    app::Options o;
    o.headless = true;
    o.dataDir = data;
    auto game = app::makeGame(o);
    auto& scenes = game->runtime->scenes();
    if (!scenes.loadScene(1)) throw std::runtime_error(scenes.lastError());
    scenes.activatePending();
    return game;
}

engine::GameObject* place(app::Game& game, const char* prefab, glm::vec3 at) {
    engine::SceneLoader& loader = game.runtime->loader();
    return loader.instantiate(*game.runtime->activeScene(), *loader.prefab(prefab), at, std::nullopt, nullptr);
}

// Far from the route: an armed crosswalk, a spawner at one point and one at three,
// each sending vehicles along -x towards a despawn trigger a long way off, and
// the hundred vehicles already on their way.
void addHeavyRoad(app::Game& game) {
    engine::GameObject* crossing = place(game, "Crosswalk", {3000, 0, 3000});
    crossing->transform().find("Approach")->gameObject().getComponent<game::CrossWalkCol>()->isAct = true;
    place(game, "CarSpawner", {3000, 0, 3100});
    place(game, "CarSpawner3Way", {3000, 0, 3200});
    for (float z : {3100.0f, 3200.0f, 3225.0f, 3250.0f}) place(game, "CarExit", {-3000, 0, z});
    const char* cars[] = {"TrafficCar", "TrafficVan", "TrafficPickup", "TrafficBus"};
    for (int i = 0; i < kVehicles - 2; ++i) {
        engine::GameObject* car = place(game, cars[i % 4], {2900.0f - 12.0f * static_cast<float>(i / 4), 0, 3100.0f + 25.0f * static_cast<float>(i % 4)});
        car->getComponent<game::EnvCar>()->direction = 5;
    }
}

void BM_Level1Frame(benchmark::State& state) {
    engine::log::setQuiet(true);
    const bool heavy = state.range(0) != 0;
    const auto data = std::filesystem::temp_directory_path() / ("truckgame-bench-hazards-" + std::to_string(::getpid()));
    {
        auto game = openLevel1(data);
        if (heavy) addHeavyRoad(*game);
        engine::Runtime& rt = *game->runtime;
        for (int i = 0; i < kWarmUpFrames; ++i) rt.frame(kFrame);

        engine::Scene& scene = *rt.activeScene();
        std::vector<double> ms;
        ms.reserve(static_cast<size_t>(state.max_iterations));
        size_t quietFrames = 0, quietAllocations = 0;
        for (auto _ : state) {
            const size_t objects = scene.objectCount();
            const size_t allocations = bench::allocationCount();
            const auto start = std::chrono::steady_clock::now();
            rt.frame(kFrame);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            ms.push_back(seconds * 1000);
            if (scene.objectCount() == objects) {  // nothing was spawned or despawned
                ++quietFrames;
                quietAllocations += bench::allocationCount() - allocations;
            }
        }
        std::sort(ms.begin(), ms.end());
        state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(ms.size())))];
        state.counters["vehicles"] = static_cast<double>(scene.findObjectsOfType<game::EnvCar>().size());
        state.counters["sequences"] = static_cast<double>(scene.sequences().liveCount());
        state.counters["allocs_per_quiet_frame"] =
            quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0.0;
    }
    std::filesystem::remove_all(data);
}

}  // namespace

BENCHMARK(BM_Level1Frame)->Arg(0)->Arg(1)->Iterations(1200)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
