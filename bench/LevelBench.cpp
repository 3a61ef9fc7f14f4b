// Levels 1 to 3 played headless by the autopilot, as the game runs them:
// per-frame time (mean, p99, max) and heap allocations per frame once the
// level is warm, and the frame that changes from one level to the next.
// And every level's load from cold, as `--check-levels` times it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>

#include "AllocationCounter.h"
#include "GameSetup.h"
#include "LevelCheck.h"
#include "Options.h"
#include "PlayInput.h"
#include "log/Log.h"
#include "render/DrawList.h"
#include "scene/Scene.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 600;  // ten seconds: the run has started and the truck is moving

struct PlayedLevel {
    app::Options options;
    std::unique_ptr<app::Game> game;
    app::PlayInput play;

    explicit PlayedLevel(int level) {
        engine::log::setQuiet(true);
        const auto data = std::filesystem::temp_directory_path() / ("truckgame-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        options.headless = true;
        options.autopilot = true;
        options.scene = level;
        options.dataDir = data;
        options.assets = TRUCKGAME_PACKAGED_DIR;
        game = app::makeGame(options);
        std::string error;
        if (!app::attachPlayInput(*game->runtime, options, play, error) || !app::loadFirstScene(*game, options, error))
            throw std::runtime_error(error);
        game->runtime->store().setInt("Level", level);
    }
    ~PlayedLevel() {
        game->runtime->shutdown();
        std::filesystem::remove_all(*options.dataDir);
    }
    // One frame's wall time in milliseconds.
    double frame() {
        const auto t0 = Clock::now();
        game->runtime->frame(1.0f / 60.0f);
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    // A frame of the timed stretch, out of line so that a profiler can count it alone:
    //   valgrind --tool=callgrind --toggle-collect='*steadyFrame*' build/bench/bench_levels --benchmark_filter=Steady
    [[gnu::noinline]] double steadyFrame() { return frame(); }
};

void timingCounters(benchmark::State& state, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(ms.size())))];
    state.counters["max_ms"] = ms.back();
}

// A steady stretch of a level: the frames after the warm-up.
void BM_SteadyLevelFrame(benchmark::State& state) {
    PlayedLevel level(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmUpFrames; ++i) level.frame();
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(state.max_iterations));  // the bench's own list must not count
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = bench::allocationCount();
        ms.push_back(level.steadyFrame());
        allocations += bench::allocationCount() - before;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(ms.size());
    timingCounters(state, ms);
}
BENCHMARK(BM_SteadyLevelFrame)->Arg(1)->Arg(2)->Arg(3)->Arg(19)->Iterations(600)->Unit(benchmark::kMillisecond);

// The rest of a level after the warm-up, up to the frame that activates the
// next one (left out: loading is measured below): loading and unloading
// cargo with its stars, the tyre marks and traffic, the finish line and the
// finish screen's count-down with its coin.
void BM_LevelToItsEnd(benchmark::State& state) {
    for (auto _ : state) {
        PlayedLevel level(static_cast<int>(state.range(0)));
        for (int i = 0; i < kWarmUpFrames; ++i) level.frame();
        const uint64_t activations = level.game->runtime->scenes().activations();
        size_t frames = 0, allocations = 0, allocatingFrames = 0, worst = 0, otherThreads = 0;
        for (int i = 0; i < 60 * 300; ++i) {
            const size_t before = bench::allocationCount();
            const size_t allBefore = bench::allocationCountAllThreads();
            level.frame();
            if (level.game->runtime->scenes().activations() != activations) break;
            const size_t made = bench::allocationCount() - before;
            otherThreads += bench::allocationCountAllThreads() - allBefore - made;
            ++frames;
            allocations += made;
            allocatingFrames += made > 0;
            worst = std::max(worst, made);
        }
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(std::max<size_t>(1, frames));
        state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
        state.counters["worst_frame_allocs"] = static_cast<double>(worst);
        state.counters["writer_allocs/frame"] = static_cast<double>(otherThreads) / static_cast<double>(std::max<size_t>(1, frames));
    }
}
BENCHMARK(BM_LevelToItsEnd)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

// Gathering the draw list of a steady level frame, as the renderer does every
// frame: its time, and its heap allocations once the lists have grown.
void BM_GatherDrawList(benchmark::State& state) {
    PlayedLevel level(1);
    for (int i = 0; i < kWarmUpFrames; ++i) level.frame();
    engine::DrawList list;
    engine::gatherDrawList(*level.game->runtime->activeScene(), list);
    size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const size_t before = bench::allocationCount();
        engine::gatherDrawList(*level.game->runtime->activeScene(), list);
        allocations += bench::allocationCount() - before;
        ++frames;
    }
    state.counters["allocs/gather"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["meshes"] = static_cast<double>(list.meshRenderers);
    state.counters["ui"] = static_cast<double>(list.ui.size());
    state.counters["triangles"] = static_cast<double>(engine::worldTriangles(list));
}
BENCHMARK(BM_GatherDrawList)->Unit(benchmark::kMicrosecond);

// Plays a level to its end and times the frame that activates the next one:
// level 1 to 2, and 17 to 18 (among the heaviest, with the most scenery).
void BM_LevelChangeFrame(benchmark::State& state) {
    for (auto _ : state) {
        PlayedLevel level(static_cast<int>(state.range(0)));
        const uint64_t before = level.game->runtime->scenes().activations();
        double changeMs = 0, worstOtherMs = 0;
        for (int i = 0; i < 60 * 300; ++i) {
            const double ms = level.frame();
            if (level.game->runtime->scenes().activations() != before) {
                changeMs = ms;
                state.counters["first_frame_ms"] = level.frame();
                break;
            }
            worstOtherMs = std::max(worstOtherMs, ms);
        }
        state.counters["change_ms"] = changeMs;
        state.counters["worst_other_ms"] = worstOtherMs;
        state.counters["level_after"] = level.game->runtime->scenes().activeSceneBuildIndex();
    }
}
BENCHMARK(BM_LevelChangeFrame)->Arg(1)->Arg(17)->Iterations(1)->Unit(benchmark::kMillisecond);

// A level loaded into a fresh game, first frame included (what the player
// waits for at the level's start): the time is the load alone, not the set-up
// of the game around it.
void BM_LevelLoad(benchmark::State& state) {
    engine::log::setQuiet(true);
    const int level = static_cast<int>(state.range(0));
    app::Options options;
    options.assets = TRUCKGAME_PACKAGED_DIR;
    const auto data = std::filesystem::temp_directory_path() / ("truckgame-bench-load-" + std::to_string(::getpid()));
    for (auto _ : state) {
        double ms = 0;
        std::string error;
        auto game = app::openLevel(options, data, level, level, ms, error);
        if (!game) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(ms / 1000);
        game->runtime->shutdown();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_LevelLoad)->DenseRange(1, 19)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
