#pragma once
// `--check-levels`: every scene of the build list is loaded and checked; each
// level must hold what every level needs and keep the cargo and hazard layout
// rules, and the autopilot plays it from the progress of a player who reached
// it, with a fixed seed. Prints one table row per level and every fault.
#include <filesystem>
#include <memory>
#include <string>

namespace app {

struct Game;
struct Options;

// Loads build index `n` into a fresh headless game (its progress in `data`,
// emptied first) whose store says the player has reached `level` (0: leave
// it), and runs the first frame. `loadMs` is the wall time of all the player
// waits for: reading, building, the creation hooks and that first frame.
// Null, with `error`, when the scene cannot load.
std::unique_ptr<Game> openLevel(const Options& base, const std::filesystem::path& data, int n, int level, double& loadMs,
                                std::string& error);

// 0 when every level passes, 1 otherwise.
int runLevelCheck(const Options& options);

}  // namespace app
