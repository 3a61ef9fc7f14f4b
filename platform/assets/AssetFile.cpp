#include "assets/AssetFile.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>

#include "files/OpenFile.h"

namespace engine::assets {

std::filesystem::path packagedFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder = std::filesystem::path(base) / "assets";
    SDL_free(base);
    return folder;
}

namespace {

// A file on a file system (a computer) is opened as a regular file only, never
// blocking on a FIFO or a device; a path with nothing there is left to SDL,
// which finds a phone's packaged files. Null with `error` set (and `missing`
// when nothing is there) when it cannot be opened.
SDL_RWops* openAsset(const std::filesystem::path& file, std::string& error, bool* missing = nullptr) {
    OpenedFile opened = openRegularFile(file);
    if (opened.fd < 0) {
        if (!opened.missing) {
            error = opened.error;
            return nullptr;
        }
        SDL_RWops* packaged = SDL_RWFromFile(file.c_str(), "rb");
        if (!packaged) {
            error = file.string() + ": cannot open the file";
            if (missing) *missing = true;
        }
        return packaged;
    }
    FILE* stream = ::fdopen(opened.fd, "rb");
    if (!stream) {
        ::close(opened.fd);
        error = file.string() + ": cannot open the file";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(stream, SDL_TRUE);
    if (!rw) {
        std::fclose(stream);
        error = file.string() + ": cannot open the file";
    }
    return rw;
}

}  // namespace

SDL_RWops* open(const std::filesystem::path& file) {
    std::string error;
    return openAsset(file, error);
}

bool exists(const std::filesystem::path& file) {
    std::string error;
    return openable(file, error);
}

bool openable(const std::filesystem::path& file, std::string& error, bool* missing) {
    bool nothing = false;
    SDL_RWops* rw = openAsset(file, error, &nothing);
    if (missing) *missing = nothing;
    if (!rw) {
        if (nothing) error = "no file " + file.string();
        return false;
    }
    SDL_RWclose(rw);
    return true;
}

bool read(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string& error) {
    out.clear();
    SDL_RWops* rw = openAsset(file, error);
    if (!rw) return false;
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
