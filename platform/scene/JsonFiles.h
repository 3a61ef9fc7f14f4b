#pragma once
// Scene and prefab files parsed once per process. A file asked for again,
// unchanged since (the same time of writing and size), gives the document
// parsed the first time: levels played one after another, and games made one
// after another in one process (the level check, benchmarks), share the
// parses of the prefabs they have in common. A file that fails to read or to
// parse is not kept, so asking again reports the fault again.
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>

namespace engine {

// What identifies a file's contents cheaply: its time of writing and size. False if it cannot be told.
struct FileStamp {
    std::filesystem::file_time_type written{};
    uintmax_t bytes = 0;
    bool operator==(const FileStamp&) const = default;
};
bool fileStamp(const std::filesystem::path& file, FileStamp& stamp);

// The parsed file, read and parsed now unless the process has it already.
// Throws SceneLoadError as parseJsonFile does. Safe from any thread.
std::shared_ptr<const nlohmann::json> sharedJsonFile(const std::filesystem::path& file);
// The same from what the process has already parsed, without opening the file; null when it has not.
std::shared_ptr<const nlohmann::json> cachedJsonFile(const std::filesystem::path& file);

}  // namespace engine
