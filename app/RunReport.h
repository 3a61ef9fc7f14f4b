#pragma once
// The JSON report of a run, headless or in the window: the scene, frames and
// simulated seconds, every progress key, the run's live fields and results,
// and the wall-clock fields (wallSeconds, timing) that differ between runs.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scene/Runtime.h"

namespace app {

class RunObserver;

nlohmann::json runReport(engine::Runtime& runtime, const RunObserver& observer, long frames,
                         const std::vector<double>& frameMs, double wallSeconds);
// Mean, p50, p99 and max of per-frame times in milliseconds.
nlohmann::json timingReport(std::vector<double> ms);
// False, with the error, when the file cannot be written.
bool writeReport(const std::filesystem::path& file, const nlohmann::json& report, std::string& error);

}  // namespace app
