#pragma once
// The game's logger. Everything goes through spdlog; this header keeps the
// include in one place and names the one logger the game writes to.
#include <spdlog/spdlog.h>

namespace engine::log {

// Sends the log to standard error (the default) or to nothing (quiet tests).
void setQuiet(bool quiet);

}  // namespace engine::log
