/*
 * Turns a bare module name into a file in the application's folder, loads it through SDL and wraps
 * the handle in an object that unloads it when destroyed. Each step that fails returns null and
 * puts its reason in the caller's string.
 */
#include "sdk/SharedModule.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace engine {

namespace {

bool plainName(std::string_view name) {
    // Without dots and separators a name such as "../x" can't lead out of the folder. The unsigned
    // char matters because isalnum is undefined for negative values.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

std::filesystem::path applicationFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder(base);
    // SDL allocates the string, so it is freed once the path has copied it.
    SDL_free(base);
    return folder;
}

}  // namespace

std::string sharedModuleFileName(std::string_view name) {
#if defined(_WIN32)
    const char *prefix = "", *suffix = ".dll";
#elif defined(__APPLE__)
    const char *prefix = "lib", *suffix = ".dylib";
#else
    const char *prefix = "lib", *suffix = ".so";
#endif
    std::string file(prefix);
    file.append(name).append(suffix);
    return file;
}

std::unique_ptr<SharedModule> SharedModule::openBesideApplication(std::string_view name, std::string& why) {
    if (!plainName(name)) {
        why = "a module name of letters, digits and underscores only was expected";
        return nullptr;
    }
    const std::filesystem::path folder = applicationFolder();
    if (folder.empty()) {
        why = "the application's folder is unknown";
        return nullptr;
    }
    const std::filesystem::path file = folder / sharedModuleFileName(name);
    // With an error code, a failed lookup counts as no file instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        why.assign("no ").append(sharedModuleFileName(name)).append(" beside the game");
        return nullptr;
    }
    void* handle = SDL_LoadObject(file.c_str());
    if (!handle) {
        why.assign(sharedModuleFileName(name)).append(" could not be loaded: ").append(SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SharedModule>(new SharedModule(handle));
}

// Function pointers obtained from the module must not be called after this.
SharedModule::~SharedModule() { SDL_UnloadObject(handle_); }

void* SharedModule::address(const char* symbol) const { return SDL_LoadFunction(handle_, symbol); }

}  // namespace engine
