#include "system/DataFolder.h"

#include <SDL.h>

namespace engine {

std::filesystem::path defaultDataFolder() {
    char* path = SDL_GetPrefPath("truckgame", "truckgame");
    if (!path) return {};
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

std::string dataFolderError() {
    const char* why = SDL_GetError();
    return why && *why ? why : "no reason given";
}

}  // namespace engine
