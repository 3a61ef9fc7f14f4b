#pragma once
// The player's settings: music and effects volumes, the frame rate (30 saves
// battery, 60 is smooth) and "tap to hold". They live in their own small file
// in the data folder, apart from the game's progress, and are replaced
// atomically as the progress file is. A missing or damaged file gives the
// defaults and leaves everything else alone.
#include <filesystem>
#include <string>

namespace engine {

class Settings {
public:
    static constexpr const char* kFileName = "settings.json";

    // An empty folder keeps the settings in memory only (tests).
    explicit Settings(std::filesystem::path folder = {});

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
    // Writes the file if anything changed. Returns false (and logs) when it cannot.
    bool save();
    std::filesystem::path file() const;

private:
    void load();

    std::filesystem::path folder_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    int framesPerSecond_ = 60;
    bool tapToHold_ = false;
    bool dirty_ = false;
};

}  // namespace engine
