#include "RunPlan.h"

#include <algorithm>
#include <cmath>

#include "GameSetup.h"
#include "Options.h"

namespace app {

RunPlan headlessPlan(const Game& game, const Options& options) {
    RunPlan plan;
    const double fps = options.fps.value_or(game.runtime->settings().framesPerSecond());
    plan.fixedStep = static_cast<float>(1.0 / fps);
    // Without a limit: ten seconds, or with --levels at most an hour of play.
    plan.maxFrames = static_cast<long>(std::llround((options.levels ? 3600.0 : 10.0) * fps));
    if (options.frames)
        plan.maxFrames = *options.frames;
    else if (options.seconds)
        plan.maxFrames = static_cast<long>(std::llround(*options.seconds * fps));
    // A replay runs the recorded frames, fewer if a limit says so.
    if (game.replay) {
        const long recorded = static_cast<long>(game.replay->frames.size());
        plan.maxFrames = options.frames || options.seconds ? std::min(plan.maxFrames, recorded) : recorded;
    }
    plan.levels = options.levels;
    plan.reserveFrames = static_cast<size_t>(std::clamp(plan.maxFrames, 0L, 1000000L));
    plan.progressMustSave = true;
    plan.report = options.report;
    plan.trace = options.trace;
    plan.record = options.record;
    return plan;
}

RunPlan windowPlan(const Game& game, const Options& options) {
    RunPlan plan;
    // A screenshot run steps at a fixed 60 frames a second, so it shows the same frame every time.
    if (options.screenshot) plan.fixedStep = 1.0f / 60.0f;
    if (game.replay) plan.maxFrames = static_cast<long>(game.replay->frames.size());
    plan.watch = options.report.has_value();
    plan.report = options.report;
    plan.record = options.record;
    return plan;
}

RunPlan levelCheckPlan(size_t reserveFrames) {
    RunPlan plan;
    plan.fixedStep = 1.0f / 60;
    plan.levels = 1;
    plan.loadFirstScene = false;
    plan.timeSceneLoads = false;
    plan.reserveFrames = reserveFrames;
    return plan;
}

}  // namespace app
