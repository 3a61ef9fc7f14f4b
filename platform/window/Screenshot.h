#pragma once
// Where F12 puts a picture of the game: the user's pictures folder if there
// is one, otherwise the given folder (the data folder), under a name with the
// local date and time so pictures never overwrite one another.
#include <chrono>
#include <filesystem>

namespace engine {

std::filesystem::path picturesFolder();
// "truckgame-2026-05-01-183042-117.png": date, time and milliseconds.
std::string screenshotName(std::chrono::system_clock::time_point when);
std::filesystem::path screenshotFile(const std::filesystem::path& fallbackFolder);

}  // namespace engine
