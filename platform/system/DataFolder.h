#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The per-user folder where the game keeps its progress; created if missing.
// Empty when the platform cannot name one.
std::filesystem::path defaultDataFolder();
// Why the last call of defaultDataFolder found none.
std::string dataFolderError();

}  // namespace engine
