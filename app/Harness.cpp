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
#include "input/ScriptedInput.h"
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
    std::optional<engine::ScriptedInput> script;
    if (options.input) {
        try {
            script = engine::ScriptedInput::load(*options.input);
        } catch (const engine::InputScriptError& e) {
            std::cerr << "truckgame: " << e.what() << "\n";
            return 1;
        }
        runtime.addInputSource([&script](engine::Input& in, double now) { script->feed(in, now); });
    }

    std::string error;
    if (!loadFirstScene(game, options, error)) {
        std::cerr << "truckgame: " << error << "\n";
        return 1;
    }

    const float dt = static_cast<float>(1.0 / options.fps);
    long frames = 600;  // ten seconds at the default rate when no limit is given
    if (options.frames)
        frames = *options.frames;
    else if (options.seconds)
        frames = static_cast<long>(std::llround(*options.seconds * options.fps));

    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(frames));
    const auto wallStart = Clock::now();
    for (long f = 0; f < frames; ++f) {
        const auto t0 = Clock::now();
        runtime.frame(dt);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    runtime.store().flush();

    if (options.report) {
        json r;
        r["scene"] = runtime.scenes().activeSceneBuildIndex();
        r["sceneName"] = runtime.scenes().activeSceneName();
        r["frames"] = frames;
        r["seconds"] = runtime.time().time();
        r["store"] = storeReport(runtime.store());
        r["wallSeconds"] = wall;
        r["timing"] = timingReport(frameMs);
        std::ofstream out(*options.report);
        out << r.dump(2) << "\n";
        if (!out) {
            std::cerr << "truckgame: cannot write the report to " << options.report->string() << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace app
