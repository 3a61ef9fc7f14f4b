#pragma once
// Watches a headless run: the state word of each level, the runs that ended
// (with the money after the finish-screen choice) and every button press.
// Feeds the report's live fields, its results list and the trace.
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine.h"

namespace app {

struct RunResult {
    int level = 0;
    std::string result;  // "Finish", "Final" or "Died"
    int score = 0;
    int money = 0;
    double seconds = 0;  // simulated time when the run ended
};

class RunObserver {
public:
    // `trace` may be null.
    RunObserver(engine::Runtime& runtime, std::ostream* trace);

    // Called after every frame.
    void afterFrame();

    // Results whose money is known (a finish counts once its screen's choice
    // has been paid and the next scene has loaded, or the run ended).
    const std::vector<RunResult>& results() const { return results_; }
    // Closes a pending finish at the end of the run, with the money as it stands.
    void finish();

    // The report's live fields: state, score, cargoCount, speed, level.
    nlohmann::json liveFields() const;

private:
    void watchButtons(engine::Scene& scene);
    void traceLine(nlohmann::json line);
    void closePending();

    engine::Runtime& runtime_;
    std::ostream* trace_;
    uint64_t sceneActivations_ = 0;
    int lastState_ = -1;
    std::vector<RunResult> results_;
    bool pending_ = false;  // a finish waiting for the choice and the next scene
    RunResult pendingResult_;
};

// The name of a PlayerState value ("Prepare", "Playing", ...).
std::string stateName(int state);

}  // namespace app
