/*
 * Builds the path for a new picture. The folder comes from the user's XDG settings, or from the
 * caller when those lead to no existing directory, and the name comes from the clock. Nothing is
 * created or written here.
 */
#include "window/Screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace engine {
namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// XDG keeps the pictures folder in user-dirs.dirs as XDG_PICTURES_DIR="$HOME/Pictures".
std::filesystem::path xdgPictures(const std::string& home) {
    // env gives an empty string for an unset variable too, so unset and empty both lead to .config
    // under the home folder.
    std::filesystem::path config = env("XDG_CONFIG_HOME").empty() ? std::filesystem::path(home) / ".config" : std::filesystem::path(env("XDG_CONFIG_HOME"));
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // An empty line already fails the prefix test, so back() is not reached on an empty
        // string.
        if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // The 5 is the length of "$HOME": with home "/home/u", "$HOME/Pictures" becomes
        // "/home/u/Pictures". An absolute path is kept as it is.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        return value;
    }
    return std::filesystem::path(home) / "Pictures";
}

}  // namespace

std::filesystem::path picturesFolder() {
    const std::string home = env("HOME");
    if (home.empty()) return {};
    std::error_code ec;
    const std::filesystem::path p = xdgPictures(home);
    // The overload with an error code gives false for a missing folder instead of throwing.
    return std::filesystem::is_directory(p, ec) ? p : std::filesystem::path();
}

std::string screenshotName(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    // The part below a second: 5117 ms since the epoch leaves 117, and 5007 leaves 7, printed as
    // 007.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    char name[64];
    std::snprintf(name, sizeof name, "truckgame-%04d-%02d-%02d-%02d%02d%02d-%03d.png", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
    return name;
}

std::filesystem::path screenshotFile(const std::filesystem::path& fallbackFolder) {
    std::filesystem::path folder = picturesFolder();
    if (folder.empty()) folder = fallbackFolder;
    return folder / screenshotName(std::chrono::system_clock::now());
}

}  // namespace engine
