#pragma once
// The player's settings file in the data folder, `settings.json`: read whole,
// replaced atomically as the progress file is (through a temporary file of
// this process's own), and never kept aside: a damaged one is just replaced.
#include <filesystem>
#include <memory>

#include "store/StoreFile.h"

namespace engine {

std::unique_ptr<StoreFile> settingsFileIn(const std::filesystem::path& folder);

}  // namespace engine
