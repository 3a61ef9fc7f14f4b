#pragma once
// `--check-levels`: every scene of the build list is loaded and checked; each
// level must hold what every level needs and keep the cargo and hazard layout
// rules, and the autopilot plays it from the progress of a player who reached
// it, with a fixed seed. Prints one table row per level and every fault.
namespace app {

struct Options;

// 0 when every level passes, 1 otherwise.
int runLevelCheck(const Options& options);

}  // namespace app
