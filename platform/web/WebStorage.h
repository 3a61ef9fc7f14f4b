#pragma once
// The browser's storage under the data folder. The page mounts it before the
// game starts and loads what it holds (page/pre.js), so the game reads its
// files as on a desktop; each write is then copied to the browser's storage
// in the background.
#include <memory>
#include <string>

#include "store/StoreFile.h"

namespace engine::web {

// Where the page mounts the browser's storage; pre.js mounts the same path.
inline constexpr const char* kDataFolder = "/userdata";

// True in a page, whose script mounted kDataFolder (node runs have no such folder).
bool storageAvailable();

// Why this page may not save, or empty: the storage could not be opened
// (private mode, no quota) or another tab of the game holds it.
std::string storageProblem();

// A store file whose every write is copied to the browser's storage. A copy
// that failed (the quota is full) makes the next write report it; the storage
// keeps the last copy that worked.
std::unique_ptr<StoreFile> syncedStoreFile(std::unique_ptr<StoreFile> file);

}  // namespace engine::web
