/*
 * Turns a run into JSON and writes it to disk. runReport() gathers the scene, the store, the frame
 * times and what the observer holds into one object, and writeReport() puts that object in a file.
 */
#include "RunReport.h"

#include "files/WriteFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>

#include "RunObserver.h"

namespace app {

using nlohmann::json;

json timingReport(std::vector<double> ms) {
    json t;
    if (ms.empty()) {
        t = {{"mean", 0.0}, {"p50", 0.0}, {"p99", 0.0}, {"max", 0.0}};
        return t;
    }
    // The vector came by value, so sorting leaves the caller's frame order alone.
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) {
        // Nearest rank: with 10 times, p50 takes ceil(5) - 1 = index 4 and p99 takes ceil(9.9) - 1
        // = index 9, the slowest. The empty case has returned already, so the subtraction cannot
        // wrap below zero.
        const size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(ms.size()))) - 1;
        return ms[std::min(i, ms.size() - 1)];
    };
    t["mean"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    t["p50"] = pct(0.50);
    t["p99"] = pct(0.99);
    t["max"] = ms.back();
    return t;
}

namespace {

json storeReport(const engine::ProgressStore& store) {
    json s = json::object();
    for (const auto& [k, v] : store.ints()) s[k] = v;
    // A key held as both int and float ends up with the float.
    for (const auto& [k, v] : store.floats()) s[k] = v;
    return s;
}

}  // namespace

json runReport(engine::Runtime& runtime, const RunObserver& observer, long frames, const std::vector<double>& frameMs,
               double wallSeconds) {
    json r;
    r["scene"] = runtime.scenes().activeSceneBuildIndex();
    r["sceneName"] = runtime.scenes().activeSceneName();
    r["frames"] = frames;
    r["seconds"] = runtime.time().time();
    r["store"] = storeReport(runtime.store());
    r["wallSeconds"] = wallSeconds;
    r["timing"] = timingReport(frameMs);
    // A live field replaces an entry of the same name set above.
    r.update(observer.liveFields());
    r["results"] = json::array();
    for (const RunResult& res : observer.results())
        r["results"].push_back(
            {{"level", res.level}, {"result", res.result}, {"score", res.score}, {"money", res.money}, {"seconds", res.seconds}});
    return r;
}

bool writeReport(const std::filesystem::path& file, const json& report, std::string& error) {
    if (engine::writeWholeFile(file, report.dump(2) + "\n", error)) return true;
    error = "the report was not written: " + error;
    return false;
}

}  // namespace app
