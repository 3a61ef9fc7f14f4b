// Level 1 headless, frame by frame, as shipped and with a heavy road: an armed
// crosswalk (four new timed sequences every frame, about 336 alive) and two
// spawners with a hundred vehicles sliding across the map. Reports the mean
// and 99th percentile frame, in the frame thread's CPU time (on a busy machine
// the wall clock also counts the time the thread waited for a core), and the
// heap allocations of frames that spawn nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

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

// Far from the route: a spawner at one point and one at three,
// each sending vehicles along -x towards a despawn trigger a long way off, and
// the hundred vehicles already on their way.
void addArmedCrosswalk(app::Game& game) {
    engine::GameObject* crossing = place(game, "Crosswalk", {3000, 0, 3000});
    crossing->transform().find("Approach")->gameObject().getComponent<game::CrossWalkCol>()->isAct = true;
}

void addTraffic(app::Game& game) {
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
    const int64_t load = state.range(0);  // 0 level 1 as shipped, 1 the heavy road, 2 its crosswalk, 3 its traffic
    const auto data = std::filesystem::temp_directory_path() / ("truckgame-bench-hazards-" + std::to_string(::getpid()));
    {
        auto game = openLevel1(data);
        if (load == 1 || load == 2) addArmedCrosswalk(*game);
        if (load == 1 || load == 3) addTraffic(*game);
        engine::Runtime& rt = *game->runtime;
        for (int i = 0; i < kWarmUpFrames; ++i) rt.frame(kFrame);

        engine::Scene& scene = *rt.activeScene();
        std::vector<double> ms, quietMs, spawnMs;
        ms.reserve(static_cast<size_t>(state.max_iterations));
        quietMs.reserve(static_cast<size_t>(state.max_iterations));
        spawnMs.reserve(static_cast<size_t>(state.max_iterations));
        size_t quietFrames = 0, quietAllocations = 0;
        for (auto _ : state) {
            const size_t objects = scene.objectCount();
            const size_t allocations = bench::allocationCount();
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuMs();
            rt.frame(kFrame);
            const double cpu = threadCpuMs() - cpuStart;
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            ms.push_back(cpu);
            if (scene.objectCount() == objects) {  // nothing was spawned or despawned
                ++quietFrames;
                quietAllocations += bench::allocationCount() - allocations;
                quietMs.push_back(cpu);
            } else {
                spawnMs.push_back(cpu);
            }
        }
        auto p99 = [](std::vector<double>& v) {
            if (v.empty()) return 0.0;
            std::sort(v.begin(), v.end());
            return v[std::min(v.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(v.size())))];
        };
        auto mean = [](const std::vector<double>& v) {
            return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
        };
        state.counters["cpu_mean_ms"] = mean(ms);
        state.counters["cpu_p99_ms"] = p99(ms);
        state.counters["quiet_cpu_p99_ms"] = p99(quietMs);  // frames that spawn or despawn nothing
        state.counters["spawn_cpu_mean_ms"] = mean(spawnMs);
        state.counters["spawn_frames"] = static_cast<double>(spawnMs.size());
        state.counters["vehicles"] = static_cast<double>(scene.findObjectsOfType<game::EnvCar>().size());
        state.counters["sequences"] = static_cast<double>(scene.sequences().liveCount());
        state.counters["allocs_per_quiet_frame"] =
            quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0.0;
    }
    std::filesystem::remove_all(data);
}

}  // namespace

BENCHMARK(BM_Level1Frame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(1200)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
