#pragma once
// Sound through SDL2_mixer. Clips load from the clip folder on first use and
// stay loaded. One-shots take any free channel (32 of them), so effects
// overlap; loops hold a channel until stopped. Without an audio device the
// output stays silent and logs that once.
#include <map>
#include <memory>
#include <string>

#include "audio/Audio.h"

struct Mix_Chunk;

namespace engine {

class MixerOutput final : public AudioOutput {
public:
    static constexpr int kChannels = 32;

    MixerOutput();
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    bool hasDevice() const { return open_; }

    void playOneShot(const AudioClip& clip, float volume) override;
    int startLoop(const AudioClip& clip, float volume) override;
    void setLoopVolume(int handle, float volume) override;
    void stopLoop(int handle) override;
    // Halts every channel (going to the background) or lets them go on.
    void pauseAll(bool paused);
    // The player's volumes (0 … 1): loops are the music, one-shots the effects.
    // They scale every volume a source asks for, also of the loops playing now.
    void setVolumes(float music, float effects);

private:
    Mix_Chunk* chunk(const std::string& name);

    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    struct Loop {
        int channel;
        float volume;  // as the source asked, before the music volume
    };
    std::map<int, Loop> loops_;  // by handle
    float music_ = 1, effects_ = 1;
    int nextHandle_ = 0;
};

}  // namespace engine
