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
#include "Recording.h"
#include "RunObserver.h"
#include "RunReport.h"
#include "scene/Scene.h"

namespace app {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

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
    // After every other input, so the recording holds all of it.
    std::optional<Recorder> recorder;
    try {
        if (options.record) recorder.emplace(runtime, *options.record, options.scene, options.sceneFile);
    } catch (const RecordingError& e) {
        std::cerr << "truckgame: " << e.what() << "\n";
        return 1;
    }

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
    // A replay runs the recorded frames with their time steps.
    std::optional<Replay> replay;
    if (game.replay) {
        replay.emplace(runtime, *game.replay);
        const long recorded = static_cast<long>(replay->frames());
        frames = options.frames || options.seconds ? std::min(frames, recorded) : recorded;
    }

    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(std::min(frames, 1000000L)));
    const auto wallStart = Clock::now();
    long frame = 0;
    while (frame < frames) {
        const auto t0 = Clock::now();
        runtime.frame(replay ? replay->beforeFrame(static_cast<size_t>(frame)) : dt);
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
        if (std::string reportError; !writeReport(*options.report, runReport(runtime, observer, frame, frameMs, wall), reportError)) {
            std::cerr << "truckgame: " << reportError << "\n";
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
