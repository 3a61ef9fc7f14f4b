#pragma once
// The window mode: the game in a real window with sound, at the display's pace.
namespace app {

struct Options;
struct Game;

// Returns the process exit code.
int runWindow(Game& game, const Options& options);

}  // namespace app
