#pragma once
// One run of the game, whatever drives its frames: the touches that play it
// (a script, the autopilot, a replay), the recording of it, the observer and
// trace that watch it, its report, and the one-line errors of the files it
// reads and writes. The window, the headless harness and the level check each
// call step() once per frame; a host that owns its own loop (a browser's
// animation frame) can do the same, since step() never waits.
#include <optional>
#include <string>

#include "FrameTimes.h"
#include "PlayInput.h"
#include "Recording.h"
#include "RunObserver.h"
#include "RunPlan.h"
#include "TraceFile.h"

namespace app {

struct Game;
struct Options;

class RunSession {
public:
    // `game` and `options` must outlive the session; the runtime's frames call into it, so it stays put.
    RunSession(Game& game, const Options& options, RunPlan plan);
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // Attaches the touches, opens the trace and the recording, starts the
    // replay and the observer and loads the first scene. False, with error(),
    // when a file cannot be read or written or the scene cannot load.
    bool start();

    // True until the run has ended: the frames, the levels or the replay ran
    // out, or the player quit from the start screen.
    bool running() const;
    // The time step the next frame will run with, when the caller's clock
    // offers `offered` seconds.
    float nextStep(float offered) const;
    // Runs one frame, `offered` seconds long unless the plan or a replay says
    // otherwise, and watches it. False once the run has ended (then no frame runs).
    bool step(float offered = 0);
    // The app went to the background and came back before the next frame.
    void resumedFromBackground();

    // Ends the run: closes a pending result, writes the report, checks the
    // progress reached the disk. False, with error(), when one failed.
    bool finish();

    const std::string& error() const { return error_; }
    long frames() const { return frames_; }
    const RunObserver* observer() const { return observer_ ? &*observer_ : nullptr; }
    const std::vector<double>& frameMs() const { return times_.ms(); }

private:
    bool fail(std::string error);

    Game& game_;
    const Options& options_;
    RunPlan plan_;
    PlayInput play_;
    TraceFile trace_;
    std::optional<Recorder> recorder_;
    std::optional<Replay> replay_;
    std::optional<RunObserver> observer_;
    FrameTimes times_;
    long frames_ = 0;
    std::string error_;
};

// Prints a run's error as the game's one line and gives the exit code of a failed run.
int failedRun(const std::string& error);

}  // namespace app
