#pragma once
// The progress store's file in the data folder: `progress.json`, replaced
// through a temporary file of this process's own (`progress.json.tmp-<pid>`,
// created exclusively), flushed to the disk and renamed over the old one.
//
// One copy of the game writes at a time: the folder's `progress.lock` is
// held for the life of the file; a second copy reads the progress but may
// not write it. Temporary files of writers that are no longer running are
// removed when the lock is taken.
#include <filesystem>
#include <memory>

#include "store/StoreFile.h"

namespace engine {

std::unique_ptr<StoreFile> progressFileIn(const std::filesystem::path& folder);

}  // namespace engine
