#pragma once
// The one way the game reads its assets (scenes, prefabs, sounds, the font):
// through SDL_RWops, as a phone reads the files packaged into the app. On a
// computer the packaged folder is "assets" next to the binary; on a phone the
// paths are relative and SDL finds them among the app's packaged files.
#include <filesystem>
#include <string>

struct SDL_RWops;

namespace engine::assets {

// The packaged assets folder: "assets" beside the running binary, or empty
// (paths relative to the app's packaged files) where the platform has no such folder.
std::filesystem::path packagedFolder();

// The whole file, of at most `maxBytes`. Returns false with `error` naming the
// file and what is wrong (cannot be opened, not a regular file, too large).
bool read(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string& error);
bool exists(const std::filesystem::path& file);
// As `exists`, with why not: "no file <path>" when nothing is there, else what
// is wrong with what is (a folder, a FIFO or a device is never opened as an asset).
bool openable(const std::filesystem::path& file, std::string& error, bool* missing = nullptr);
// An open stream for SDL_mixer and SDL_ttf, which close it; null if the file cannot be opened
// or is not a regular file.
SDL_RWops* open(const std::filesystem::path& file);

}  // namespace engine::assets
