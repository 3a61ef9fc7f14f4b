/*
 * Routes sound from AudioSource components to one replaceable output and checks clip names as they
 * are read from JSON. The output pointer starts at a silent implementation and is never null, so
 * sources call it without a test. A source holds at most one loop handle, which play obtains,
 * setVolume uses and stop gives back; disabling the component also stops the loop.
 */
#include "audio/Audio.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "assets/AssetFile.h"
#include "files/OpenFile.h"

namespace engine {
namespace {

class Silence final : public AudioOutput {
public:
    void playOneShot(const AudioClip&, float) override {}
    // Handles start at 1 because AudioSource takes 0 to mean that no loop is running.
    int startLoop(const AudioClip&, float) override { return ++next_; }
    void setLoopVolume(int, float) override {}
    void stopLoop(int) override {}

private:
    int next_ = 0;
};

Silence silence;
AudioOutput* current = &silence;
std::filesystem::path clipFolder;

}  // namespace

AudioOutput& audioOutput() { return *current; }
void setAudioOutput(AudioOutput* output) { current = output ? output : &silence; }
void setAudioClipFolder(std::filesystem::path folder) { clipFolder = std::move(folder); }
const std::filesystem::path& audioClipFolder() { return clipFolder; }
std::filesystem::path audioClipFile(const std::string& name) { return clipFolder / (name + ".wav"); }

void fieldcodec::Codec<AudioClip>::read(const nlohmann::json& j, AudioClip& out, FieldContext&) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string() || j.get<std::string>().empty()) throw FieldError("expected a clip name, got " + describe(j));
    const std::string name = j.get<std::string>();
    // Checked before the name becomes part of a path.
    if (!isAssetName(name)) throw FieldError(assetNameProblem(name, "clip"));
    // With no clip folder set, a well-formed name is accepted without looking for its file.
    if (!clipFolder.empty()) {
        const std::filesystem::path file = audioClipFile(name);
        std::string why;
        bool missing = false;
        if (!assets::openable(file, why, &missing))
            throw FieldError((missing ? "there is no audio clip named '" : "cannot read the audio clip '") + name + "' (" + why + ")");
        if (why = outsideFolder(file, clipFolder); !why.empty()) throw FieldError("the audio clip '" + name + "': " + why);
    }
    out.name = name;
}

void AudioSource::playOneShot(const AudioClip& c, float volumeScale) {
    if (!c || mute) return;
    audioOutput().playOneShot(c, std::clamp(volume * volumeScale, 0.0f, 1.0f));
}

void AudioSource::play() {
    if (!clip) return;
    if (!loop) {
        playOneShot(clip);
        return;
    }
    // A second play while looping changes nothing; starting another loop would overwrite the
    // handle needed to stop the first.
    if (loopHandle_) return;
    // A muted loop still starts, at volume 0, so a later setVolume with `mute` cleared makes it
    // audible.
    loopHandle_ = audioOutput().startLoop(clip, mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f));
}

void AudioSource::stop() {
    if (!loopHandle_) return;
    audioOutput().stopLoop(loopHandle_);
    loopHandle_ = 0;
}

void AudioSource::setVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    if (loopHandle_) audioOutput().setLoopVolume(loopHandle_, mute ? 0.0f : volume);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace engine
