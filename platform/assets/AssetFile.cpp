#include "assets/AssetFile.h"

#include <SDL.h>

namespace engine::assets {

std::filesystem::path packagedFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder = std::filesystem::path(base) / "assets";
    SDL_free(base);
    return folder;
}

SDL_RWops* open(const std::filesystem::path& file) { return SDL_RWFromFile(file.c_str(), "rb"); }

bool exists(const std::filesystem::path& file) {
    SDL_RWops* rw = open(file);
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

bool read(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string& error) {
    // Where the path is on a file system (a computer), a folder or a device is told apart
    // before it is opened; packaged files on a phone are always plain files.
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = file.string() + ": not a regular file";
        return false;
    }
    SDL_RWops* rw = open(file);
    if (!rw) {
        error = file.string() + ": cannot open the file";
        return false;
    }
    out.clear();
    char buffer[65536];
    size_t n;
    bool ok = true;
    while ((n = SDL_RWread(rw, buffer, 1, sizeof buffer)) > 0) {
        out.append(buffer, n);
        if (out.size() > maxBytes) {
            error = file.string() + ": the file is larger than the " + std::to_string(maxBytes) + " bytes it may be";
            out.clear();
            ok = false;
            break;
        }
    }
    SDL_RWclose(rw);
    return ok;
}

}  // namespace engine::assets
