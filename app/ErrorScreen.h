#pragma once
// The screen the window shows when the game asked for a scene that cannot
// load (a damaged level file): what went wrong, in place of a game that
// cannot go on.
#include <memory>
#include <string>

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

namespace app {

// A scene of its own, built from a description in code, that says `error`.
std::unique_ptr<engine::Scene> errorScreen(engine::Runtime& runtime, const std::string& error);

}  // namespace app
