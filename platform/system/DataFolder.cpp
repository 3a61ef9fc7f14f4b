#include "system/DataFolder.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include "web/WebStorage.h"
#endif

namespace engine {

std::filesystem::path defaultDataFolder() {
#ifdef __EMSCRIPTEN__
    // In a page: the browser's storage, which the page has mounted and loaded.
    if (web::storageAvailable()) return web::kDataFolder;
#endif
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
