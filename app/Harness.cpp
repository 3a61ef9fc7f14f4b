#include "Harness.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <numeric>

#include "GameSetup.h"
#include "Options.h"
#include "PlayInput.h"
#include "RunObserver.h"
#include "scene/Scene.h"

namespace app {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

json timingReport(std::vector<double> ms) {
    json t;
    if (ms.empty()) {
        t = {{"mean", 0.0}, {"p50", 0.0}, {"p99", 0.0}, {"max", 0.0}};
        return t;
    }
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) {
        const size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(ms.size()))) - 1;
        return ms[std::min(i, ms.size() - 1)];
    };
    t["mean"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    t["p50"] = pct(0.50);
    t["p99"] = pct(0.99);
    t["max"] = ms.back();
    return t;
}

json storeReport(const engine::ProgressStore& store) {
    json s = json::object();
    for (const auto& [k, v] : store.ints()) s[k] = v;
    for (const auto& [k, v] : store.floats()) s[k] = v;
    return s;
}

}  // namespace

int runHeadless(Game& game, const Options& options) {
    engine::Runtime& runtime = *game.runtime;
    PlayInput play;
    if (std::string error; !attachPlayInput(runtime, options, play, error)) {
        std::cerr << "truckgame: " << error << "\n";
        return 1;
    }
    std::ofstream traceFile;
    if (options.trace) {
        traceFile.open(*options.trace);
        if (!traceFile) {
            std::cerr << "truckgame: cannot write the trace to " << options.trace->string() << "\n";
            return 1;
        }
    }
    RunObserver observer(runtime, options.trace ? &traceFile : nullptr);

    std::string error;
    if (!loadFirstScene(game, options, error)) {
        std::cerr << "truckgame: " << error << "\n";
        return 1;
    }

    const double fps = options.fps.value_or(runtime.settings().framesPerSecond());
    const float dt = static_cast<float>(1.0 / fps);
    // Without a limit: ten seconds, or with --levels at most an hour of play.
    long frames = static_cast<long>(std::llround((options.levels ? 3600.0 : 10.0) * fps));
    if (options.frames)
        frames = *options.frames;
    else if (options.seconds)
        frames = static_cast<long>(std::llround(*options.seconds * fps));

    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(std::min(frames, 1000000L)));
    const auto wallStart = Clock::now();
    long frame = 0;
    while (frame < frames) {
        const auto t0 = Clock::now();
        runtime.frame(dt);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        ++frame;
        observer.afterFrame();
        if (options.levels && static_cast<int>(observer.results().size()) >= *options.levels) break;
        if (game.back.quitRequested()) break;
    }
    observer.finish();
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    runtime.store().flush();

    if (options.report) {
        json r;
        r["scene"] = runtime.scenes().activeSceneBuildIndex();
        r["sceneName"] = runtime.scenes().activeSceneName();
        r["frames"] = frame;
        r["fps"] = fps;
        r["quit"] = game.back.quitRequested();  // the back key on a screen without a pause card
        r["seconds"] = runtime.time().time();
        r["store"] = storeReport(runtime.store());
        r["wallSeconds"] = wall;
        r["timing"] = timingReport(frameMs);
        r.update(observer.liveFields());
        r["results"] = json::array();
        for (const RunResult& res : observer.results())
            r["results"].push_back({{"level", res.level},
                                    {"result", res.result},
                                    {"score", res.score},
                                    {"money", res.money},
                                    {"seconds", res.seconds}});
        std::ofstream out(*options.report);
        out << r.dump(2) << "\n";
        if (!out) {
            std::cerr << "truckgame: cannot write the report to " << options.report->string() << "\n";
            return 1;
        }
    }
    // A run whose progress did not reach the disk is not a clean run.
    if (runtime.store().progressLost()) {
        std::cerr << "truckgame: the progress of this run was not saved: " << runtime.store().notice() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace app
