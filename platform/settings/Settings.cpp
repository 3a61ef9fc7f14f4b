#include "settings/Settings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "log/Log.h"
#include "store/ProgressStore.h"

namespace engine {
namespace {

using nlohmann::json;

float volume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
int frameRate(int fps) { return fps == 30 ? 30 : 60; }

}  // namespace

Settings::Settings(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (!folder_.empty()) load();
}

std::filesystem::path Settings::file() const { return folder_.empty() ? std::filesystem::path() : folder_ / kFileName; }

void Settings::setMusicVolume(float v) {
    v = volume(v);
    dirty_ |= v != musicVolume_;
    musicVolume_ = v;
}

void Settings::setEffectsVolume(float v) {
    v = volume(v);
    dirty_ |= v != effectsVolume_;
    effectsVolume_ = v;
}

void Settings::setFramesPerSecond(int fps) {
    fps = frameRate(fps);
    dirty_ |= fps != framesPerSecond_;
    framesPerSecond_ = fps;
}

void Settings::setTapToHold(bool on) {
    dirty_ |= on != tapToHold_;
    tapToHold_ = on;
}

void Settings::load() {
    const std::filesystem::path path = file();
    std::ifstream in(path);
    if (!in) return;  // first launch: the defaults
    std::stringstream text;
    text << in.rdbuf();
    // A damaged file costs the player their settings, nothing else; the next save replaces it.
    json j = json::parse(text.str(), nullptr, false);
    if (!j.is_object()) {
        spdlog::warn("settings file {} is damaged; using the default settings", path.string());
        return;
    }
    auto number = [&](const char* key, float fallback) {
        const auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_number()) {
            spdlog::warn("settings file {}: \"{}\" is not a number; using its default", path.string(), key);
            return fallback;
        }
        return it->get<float>();
    };
    musicVolume_ = volume(number("musicVolume", musicVolume_));
    effectsVolume_ = volume(number("effectsVolume", effectsVolume_));
    framesPerSecond_ = frameRate(static_cast<int>(std::lround(number("framesPerSecond", 60))));
    if (const auto it = j.find("tapToHold"); it != j.end()) {
        if (it->is_boolean())
            tapToHold_ = it->get<bool>();
        else
            spdlog::warn("settings file {}: \"tapToHold\" is not true or false; using its default", path.string());
    }
}

bool Settings::save() {
    if (!dirty_) return true;
    if (folder_.empty()) {
        dirty_ = false;
        return true;
    }
    const json j = {{"musicVolume", musicVolume_},
                    {"effectsVolume", effectsVolume_},
                    {"framesPerSecond", framesPerSecond_},
                    {"tapToHold", tapToHold_}};
    std::string error;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (!replaceAtomically(file(), j.dump(2) + "\n", error)) {
        spdlog::error("the settings were not saved: {}", error);
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine
