#pragma once
// The window mode: the game in a real window with sound, at the display's pace.
#include <memory>

namespace app {

struct Options;
struct Game;

// Returns the process exit code. The run keeps the game: in a browser its
// frames go on after this returns (with 0) and main has ended.
int runWindow(std::unique_ptr<Game> game, const Options& options);

}  // namespace app
