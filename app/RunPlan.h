#pragma once
// How a mode runs what the player asked for: the time step of its frames, when
// the run ends, what is watched and which files it writes. One plan per mode,
// so the session that carries the run out has no mode of its own.
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>

namespace app {

struct Game;
struct Options;

struct RunPlan {
    // Every frame's time step; unset, the caller's clock measures each frame.
    // A replay's recorded steps win over both.
    std::optional<float> fixedStep;
    long maxFrames = std::numeric_limits<long>::max();
    std::optional<int> levels;  // the run ends once this many runs of a level have ended
    // Unset when the caller has loaded the first scene and run its first frame itself.
    bool loadFirstScene = true;
    // The run's results and frame times are watched (the report and the level check need them).
    bool watch = true;
    // A frame that brings in the next scene counts among the frame times; the
    // level check times it as a load instead.
    bool timeSceneLoads = true;
    size_t reserveFrames = 0;  // frame times kept without growing
    // The progress must have reached the disk for the run to count as clean.
    bool progressMustSave = false;
    std::optional<std::filesystem::path> report;
    std::optional<std::filesystem::path> trace;
    std::optional<std::filesystem::path> record;
};

// --headless: a fixed step at --fps (or the player's setting), for --frames,
// --seconds, or ten seconds (an hour with --levels); a replay runs as recorded.
RunPlan headlessPlan(const Game& game, const Options& options);
// The window: the display's pace (a fixed sixtieth for a screenshot), until
// the window closes or a replay runs out; watched only for a report.
RunPlan windowPlan(const Game& game, const Options& options);
// --check-levels: one run of the level already up, at a sixtieth, watched, writing nothing.
RunPlan levelCheckPlan(size_t reserveFrames);

}  // namespace app
