#pragma once
#include <filesystem>

namespace engine {

// The per-user folder where the game keeps its progress; created if missing.
// Empty when the platform cannot name one.
std::filesystem::path defaultDataFolder();

}  // namespace engine
