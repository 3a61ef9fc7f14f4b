/*
 * Carries one run from start() through repeated step() calls to finish(). start() sets up the
 * input, the files and the observer, step() runs a frame and lets the observer look at it, and
 * finish() writes out what was gathered. running() decides before and after each frame whether the
 * run goes on, from the plan's limits, a failed scene load and the player's quit. Failures end up
 * in one error string.
 */
#include "RunSession.h"

#include <iostream>

#include "GameSetup.h"
#include "Options.h"
#include "RunReport.h"

namespace app {

RunSession::RunSession(Game& game, const Options& options, RunPlan plan) : game_(game), options_(options), plan_(std::move(plan)) {
    // What is reported or traced is watched.
    plan_.watch = plan_.watch || plan_.report || plan_.trace;
}

bool RunSession::fail(std::string error) {
    error_ = std::move(error);
    return false;
}

bool RunSession::start() {
    engine::Runtime& runtime = *game_.runtime;
    std::string error;
    if (!attachPlayInput(runtime, options_, play_, error)) return fail(error);
    if (plan_.trace && !trace_.open(*plan_.trace, error)) return fail(error);
    // After every other input, so the recording holds all of it.
    if (plan_.record) {
        try {
            recorder_.emplace(runtime, *plan_.record, options_.scene, options_.sceneFile);
        } catch (const RecordingError& e) {
            return fail(e.what());
        }
    }
    if (game_.replay) replay_.emplace(runtime, *game_.replay);
    if (plan_.watch) observer_.emplace(runtime, trace_.stream());
    // Last of the set-up, so the replay, the recording and the observer are in place before the
    // first scene arrives.
    if (plan_.loadFirstScene && !loadFirstScene(game_, options_, error)) return fail(error);
    times_.start(plan_.watch ? plan_.reserveFrames : 0);
    return true;
}

bool RunSession::running() const {
    if (frames_ >= plan_.maxFrames) return false;
    // The game asked for a scene that cannot load: what runs now is not meant to go on.
    if (!game_.runtime->scenes().failedLoad().empty()) return false;
    // Counts only results the observer has completed, so a finish still waiting for its next scene
    // keeps the run going. Without an observer the level limit has no effect.
    if (plan_.levels && observer_ && static_cast<int>(observer_->results().size()) >= *plan_.levels) return false;
    return !game_.back.quitRequested();
}

float RunSession::nextStep(float offered) const {
    // at() throws past the last recorded frame, so ask only while the replay has frames left.
    if (replay_) return game_.replay->frames.at(static_cast<size_t>(frames_)).dt;
    return plan_.fixedStep.value_or(offered);
}

bool RunSession::step(float offered) {
    if (!running()) return false;
    engine::Runtime& runtime = *game_.runtime;
    // A changed count after the frame means a scene was activated during it, which is how a load
    // is told from an ordinary frame.
    const uint64_t activations = runtime.scenes().activations();
    const auto t0 = FrameTimes::Clock::now();
    runtime.frame(replay_ ? replay_->beforeFrame(static_cast<size_t>(frames_)) : plan_.fixedStep.value_or(offered));
    // Timed before the observer runs, so watching and tracing do not count as frame time.
    if (observer_ && (plan_.timeSceneLoads || runtime.scenes().activations() == activations)) times_.frameTook(t0);
    ++frames_;
    if (observer_) observer_->afterFrame();
    return running();
}

void RunSession::resumedFromBackground() {
    if (recorder_) recorder_->pausedAndResumed();
}

bool RunSession::finish() {
    engine::Runtime& runtime = *game_.runtime;
    // Must come before the report, or a finish still pending would be missing from its results.
    if (observer_) observer_->finish();
    // Read before the flush and the file writes, so their time stays out of the report.
    const double wall = times_.wallSeconds();
    if (plan_.progressMustSave) runtime.store().flush();
    // Every file the run writes is closed and checked; the first failure is the run's error.
    std::string first, error;
    // Each call's argument is evaluated first, so `error` already holds that step's message when
    // the lambda copies it. Later steps still run after a failure, but their messages are dropped.
    auto check = [&](bool ok) {
        if (!ok && first.empty()) first = error;
    };
    // The observer exists here because the constructor turns watching on for a report and start()
    // creates it; a start() that failed earlier leaves it empty.
    if (plan_.report) check(writeReport(*plan_.report, runReport(runtime, *observer_, frames_, times_.ms(), wall), error));
    check(trace_.close(error));
    if (recorder_) check(recorder_->finish(error));
    if (!runtime.settings().save()) {
        error = "the settings were not saved: " + runtime.settings().saveError();
        check(false);
    }
    if (const std::string& failed = runtime.scenes().failedLoad(); !failed.empty() && first.empty())
        first = "the game could not load its next scene: " + failed;
    // A run whose progress did not reach the disk is not a clean run.
    if (plan_.progressMustSave && runtime.store().progressLost() && first.empty())
        first = "the progress of this run was not saved: " + runtime.store().notice();
    return first.empty() ? true : fail(first);
}

int failedRun(const std::string& error) {
    std::cerr << "truckgame: " << error << "\n";
    return 1;
}

}  // namespace app
