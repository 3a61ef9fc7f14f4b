#pragma once
// The touches that play the game for a developer or a test: a script of
// touches or the autopilot, fed into the runtime's input every frame. Both
// modes take them, so a screenshot can show any moment of a real run.
#include <optional>
#include <string>

#include "Autopilot.h"
#include "input/ScriptedInput.h"

namespace app {

struct Options;

struct PlayInput {
    std::optional<engine::ScriptedInput> script;
    std::optional<Autopilot> autopilot;
};

// Attaches what the options ask for; the runtime calls it until it is gone, so
// `play` must outlive the runtime's frames. Returns false, with the error,
// when the script cannot be read.
bool attachPlayInput(engine::Runtime& runtime, const Options& options, PlayInput& play, std::string& error);

}  // namespace app
