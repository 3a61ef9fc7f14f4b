#pragma once
// The headless play-test harness: the game loop at a fixed frame time with no
// window, driven by a script of touches, writing a JSON report.
namespace app {

struct Options;
struct Game;

// Returns the process exit code.
int runHeadless(Game& game, const Options& options);

}  // namespace app
