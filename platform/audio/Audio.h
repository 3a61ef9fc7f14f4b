#pragma once
// Sound as the game sees it: clips named by file (the generated clips of the
// build, such as "car_horn"), an audio source component, and the output the
// sources play through. Without an audio device the output is silent; the
// game cannot tell.
#include <filesystem>
#include <memory>
#include <string>

#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

struct AudioClip {
    std::string name;  // the file name without ".wav"
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

// Where sources send their sound: a mixer on a device, silence, or a test's recorder.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Plays a clip once at a volume (0 … 1), over whatever plays already.
    virtual void playOneShot(const AudioClip& clip, float volume) = 0;
    // Starts a clip looping; returns a handle for stopLoop, or 0 if it cannot play.
    virtual int startLoop(const AudioClip& clip, float volume) = 0;
    virtual void setLoopVolume(int handle, float volume) = 0;
    virtual void stopLoop(int handle) = 0;
};

// The output every source uses; silence until the app installs one. The
// caller keeps the output alive while it is installed.
AudioOutput& audioOutput();
void setAudioOutput(AudioOutput* output);

// The folder of clip files (NAME.wav). Scene files are checked against it,
// in both modes, so a misspelt clip is a load error and not a silent sound.
void setAudioClipFolder(std::filesystem::path folder);
const std::filesystem::path& audioClipFolder();
std::filesystem::path audioClipFile(const std::string& name);

namespace fieldcodec {
// A clip is written as its name; a name with no file in the clip folder is an error.
template <>
struct Codec<AudioClip> {
    static constexpr const char* name = "clip";
    static void read(const nlohmann::json& j, AudioClip& out, FieldContext&);
};
}  // namespace fieldcodec

// Plays clips. With `loop` and `playOnAwake` (background music) it plays
// its clip while its object is active and stops when it is deactivated.
class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    static void fields(FieldList<AudioSource>& f) {
        f("clip", &AudioSource::clip)("volume", &AudioSource::volume)("loop", &AudioSource::loop)(
            "playOnAwake", &AudioSource::playOnAwake)("mute", &AudioSource::mute);
    }

    // Once, at the source's volume times `volumeScale`, overlapping what plays.
    void playOneShot(const AudioClip& clip, float volumeScale = 1);
    void play();
    void stop();
    // Changes the volume, also of the loop playing now.
    void setVolume(float v);
    bool isPlaying() const { return loopHandle_ != 0; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override { stop(); }

private:
    int loopHandle_ = 0;
};

}  // namespace engine
