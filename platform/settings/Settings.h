#pragma once
// The player's settings: music and effects volumes, the frame rate (30 saves
// battery, 60 is smooth) and "tap to hold". They live in their own small file
// in the data folder (the system layer's settingsFileIn), apart from the
// game's progress, replaced atomically as the progress file is. A missing or
// damaged file gives the defaults and leaves everything else alone; a key that
// is missing, of the wrong type or out of its range takes its own default
// (with a warning naming it) and the others keep their values.
#include <memory>
#include <string>

#include "store/StoreFile.h"

namespace engine {

class Settings {
public:
    static constexpr const char* kFileName = "settings.json";
    static constexpr float kDefaultVolume = 1;
    static constexpr int kDefaultFramesPerSecond = 60;

    // Without a file the settings live in memory only (tests).
    explicit Settings(std::unique_ptr<StoreFile> file = nullptr);

    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    int framesPerSecond() const { return framesPerSecond_; }
    bool tapToHold() const { return tapToHold_; }

    // Volumes are clamped to 0 … 1; a frame rate other than 30 becomes 60.
    void setMusicVolume(float v);
    void setEffectsVolume(float v);
    void setFramesPerSecond(int fps);
    void setTapToHold(bool on);

    bool dirty() const { return dirty_; }
    // Writes the file if anything changed. Returns false (and logs) when it
    // cannot; the changes stay, and the next save tries them again.
    bool save();
    // The last save failed and none has worked since: the run's changes are not on the disk.
    bool saveFailed() const { return !saveError_.empty(); }
    const std::string& saveError() const { return saveError_; }
    // The file's name, for messages; empty without a file.
    std::string fileName() const { return file_ ? file_->name() : std::string(); }

private:
    void load();

    std::unique_ptr<StoreFile> file_;
    float musicVolume_ = kDefaultVolume;
    float effectsVolume_ = kDefaultVolume;
    int framesPerSecond_ = kDefaultFramesPerSecond;
    bool tapToHold_ = false;
    bool dirty_ = false;
    std::string saveError_;  // why the last save failed; empty once one works
};

}  // namespace engine
