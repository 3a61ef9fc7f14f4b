#pragma once
// Reads a whole text file with a bound on its size, so a huge or endless file
// (a device, a file that keeps growing) gives a clear error instead of eating
// memory and time.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Scene, prefab and build-list files are tens of kilobytes; touch scripts and
// recordings of long sessions a few megabytes.
constexpr size_t kMaxAssetFileBytes = 8u << 20;
constexpr size_t kMaxScriptFileBytes = 64u << 20;

// False, with `error` naming the file and what is wrong, when the file cannot
// be opened, is not a regular file (files/OpenFile.h) or is larger than `maxBytes`.
bool readTextFile(const std::filesystem::path& file, size_t maxBytes, std::string& text, std::string& error);
// The rest of an open file, `name` for messages; the caller closes it.
bool readOpenFile(int fd, const std::string& name, size_t maxBytes, std::string& text, std::string& error);

}  // namespace engine
