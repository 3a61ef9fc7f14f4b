/*
 * Keeps the player's settings in memory, filled once from the file when constructed. Setters bring
 * a value into range and mark the object dirty if it differs from the stored one; save writes all
 * the settings together and clears the mark only on success.
 */
#include "settings/Settings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "log/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// A settings file is a few lines; anything much larger is not one.
constexpr size_t kMaxSettingsBytes = 64 * 1024;

// clamp would pass NaN through, so values that aren't finite take the default first. For finite
// ones, -0.2 becomes 0 and 1.5 becomes 1.
float volume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : Settings::kDefaultVolume; }
int frameRate(int fps) { return fps == 30 ? 30 : Settings::kDefaultFramesPerSecond; }

}  // namespace

Settings::Settings(std::unique_ptr<StoreFile> file) : file_(std::move(file)) {
    if (file_) load();
}

void Settings::setMusicVolume(float v) {
    // Corrected before the comparison, so asking for 1.5 when the volume is already 1 causes no
    // write.
    v = volume(v);
    // Or-ing keeps an earlier unsaved change; setting the old value back doesn't clear the mark.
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

// Needs a file. It assigns the fields directly, not through the setters, so loading never marks
// the settings dirty.
void Settings::load() {
    const std::string path = file_->name();
    const StoreFileRead in = file_->read(kMaxSettingsBytes);
    if (in.status == StoreFileRead::Status::Missing) return;  // first launch: the defaults
    if (in.status == StoreFileRead::Status::Unreadable) {
        spdlog::warn("cannot read the settings ({}); using the default settings", in.error);
        return;
    }
    // A damaged file costs the player their settings, nothing else; the next save replaces it.
    json j = json::parse(in.text, nullptr, false);
    // With exceptions off, a parse error gives a discarded value, which isn't an object. Valid
    // JSON of another kind, such as an array, is turned away here too.
    if (!j.is_object()) {
        spdlog::warn("settings file {} is damaged; using the default settings", path);
        return;
    }
    // Each key on its own: one that is missing takes its own default; one that is
    // not a number or out of its range takes it too, and the log names the key.
    auto number = [&](const char* key, double low, double high, float fallback) {
        const auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_number()) {
            spdlog::warn("settings file {}: \"{}\" is not a number; using its default {}", path, key, fallback);
            return fallback;
        }
        const double v = it->get<double>();
        // Written as a negated range test so that NaN, for which both comparisons are false, would
        // be refused as well.
        if (!(v >= low && v <= high)) {
            spdlog::warn("settings file {}: \"{}\" is {}, outside {} … {}; using its default {}", path, key, it->dump(), low, high,
                         fallback);
            return fallback;
        }
        return static_cast<float>(v);
    };
    musicVolume_ = number("musicVolume", 0, 1, kDefaultVolume);
    effectsVolume_ = number("effectsVolume", 0, 1, kDefaultVolume);
    const float fps = number("framesPerSecond", 30, 60, kDefaultFramesPerSecond);
    // The range check lets values such as 45 through; they end here and become 60.
    if (fps != 30 && fps != 60) {
        spdlog::warn("settings file {}: \"framesPerSecond\" is {}, neither 30 nor 60; using its default {}", path, fps,
                     kDefaultFramesPerSecond);
        framesPerSecond_ = kDefaultFramesPerSecond;
    } else {
        framesPerSecond_ = static_cast<int>(fps);
    }
    if (const auto it = j.find("tapToHold"); it != j.end()) {
        if (it->is_boolean())
            tapToHold_ = it->get<bool>();
        else
            spdlog::warn("settings file {}: \"tapToHold\" is not true or false; using its default", path);
    }
}

bool Settings::save() {
    if (!dirty_) return true;
    if (!file_) {
        // With nowhere to write, the change counts as saved.
        dirty_ = false;
        return true;
    }
    // These keys must match the ones load looks up. The object is built from the fields alone, so
    // any other key in the file is gone after a save.
    const json j = {{"musicVolume", musicVolume_},
                    {"effectsVolume", effectsVolume_},
                    {"framesPerSecond", framesPerSecond_},
                    {"tapToHold", tapToHold_}};
    std::string error;
    if (!file_->replace(j.dump(2) + "\n", error)) {
        spdlog::error("the settings were not saved: {}", error);
        // dirty_ stays set on this path, so the next save doesn't return early and tries again.
        saveError_ = error;
        return false;
    }
    dirty_ = false;
    saveError_.clear();
    return true;
}

}  // namespace engine
