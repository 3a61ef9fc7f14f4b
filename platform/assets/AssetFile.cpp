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

bool read(const std::filesystem::path& file, std::string& out, std::string& error) {
    SDL_RWops* rw = open(file);
    if (!rw) {
        error = file.string() + ": cannot open the file (" + SDL_GetError() + ")";
        return false;
    }
    out.clear();
    char buffer[16384];
    size_t n;
    while ((n = SDL_RWread(rw, buffer, 1, sizeof buffer)) > 0) out.append(buffer, n);
    SDL_RWclose(rw);
    return true;
}

}  // namespace engine::assets
