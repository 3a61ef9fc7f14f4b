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
#include <string>

#include "store/StoreFile.h"

namespace engine {

std::unique_ptr<StoreFile> progressFileIn(const std::filesystem::path& folder);

// Writes `data` to `temp` (which this process owns), flushes it to the disk
// and renames it over `file`: a crash leaves the old file or the new one,
// never a mix. The settings file is written the same way.
bool replaceFileAtomically(const std::filesystem::path& file, const std::filesystem::path& temp, const std::string& data,
                           std::string& error);

}  // namespace engine
