// The garage as shipped, one frame at a time: standing idle, and with the
// character on a purchase point that keeps taking payments. Reports the heap
// allocations per frame next to the time.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCounter.h"
#include "GameSetup.h"
#include "Options.h"
#include "log/Log.h"
#include "scene/Scene.h"

namespace {

void BM_GarageFrame(benchmark::State& state) {
    const bool paying = state.range(0) != 0;
    engine::log::setQuiet(true);
    const auto data = std::filesystem::temp_directory_path() / ("truckgame-bench-garage-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    {
        app::Options o;
        o.headless = true;
        o.dataDir = data;
        o.assets = TRUCKGAME_PACKAGED_DIR;
        auto game = app::makeGame(o);
        std::string error;
        if (!app::loadFirstScene(*game, o, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine::Runtime& rt = *game->runtime;
        rt.store().setInt("NewTruck01", 1000000);
        rt.store().setInt("Money", 1000000);
        rt.scenes().loadScene("Garage");
        for (int i = 0; i < 2; ++i) rt.frame(1.0f / 60);
        if (paying) {
            engine::Scene& s = *rt.activeScene();
            s.find("Porter")->transform().setPosition(s.find("NewTruck01Point")->transform().position());
        }
        for (int i = 0; i < 240; ++i) rt.frame(1.0f / 60);  // settle: caches, pools, the 0.7 s wait

        const size_t before = bench::allocationCount();
        int64_t frames = 0;
        for (auto _ : state) {
            rt.frame(1.0f / 60);
            ++frames;
        }
        state.counters["allocations/frame"] =
            benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames));
    }
    std::filesystem::remove_all(data);
}

}  // namespace

BENCHMARK(BM_GarageFrame)->Arg(0)->Arg(1)->ArgNames({"paying"})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
