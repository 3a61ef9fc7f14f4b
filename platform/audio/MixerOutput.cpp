/*
 * Plays clips through SDL2_mixer channels and stays silent if the device cannot be opened. Playing
 * a clip looks up its chunk by name, loading it on first use, then takes a channel, sets the
 * volume and starts it. One-shots are scaled by the effects volume and then forgotten; loops are
 * scaled by the music volume and kept in a table by handle, so later volume changes and stops can
 * find their channel.
 */
#include "audio/MixerOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "assets/AssetFile.h"
#include "log/Log.h"

namespace engine {
namespace {

// Maps 0 … 1 to SDL's 0 … 128, so 0.5 gives 64. The clamp matters below zero too: Mix_Volume takes
// a negative value as a query and would leave the volume unchanged.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Sets the volume before the clip starts, so no buffer is mixed at the old one.
int play(Mix_Chunk* c, float volume, int loops) {
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) channel = Mix_GroupOldest(-1);  // every channel busy: the oldest sound makes way
    if (channel < 0) return -1;
    Mix_Volume(channel, mixVolume(volume));
    return Mix_PlayChannel(channel, c, loops);
}

}  // namespace

MixerOutput::MixerOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        spdlog::warn("no audio device ({}); the game plays silently", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        spdlog::warn("no audio device ({}); the game plays silently", Mix_GetError());
        // open_ stays false here, so the destructor returns early; the subsystem has to be
        // released now.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

MixerOutput::~MixerOutput() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerOutput::chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV_RW(assets::open(audioClipFile(name)), 1);
    if (!c) spdlog::warn("cannot load the clip '{}': {}", name, Mix_GetError());
    chunks_[name] = c;  // a failed load is not retried every time it is played
    return c;
}

void MixerOutput::playOneShot(const AudioClip& clip, float volume) {
    if (!open_ || !clip) return;
    Mix_Chunk* c = chunk(clip.name);
    if (!c) return;
    play(c, volume * effects_, 0);
}

int MixerOutput::startLoop(const AudioClip& clip, float volume) {
    // The handle is taken before any check, so a loop that cannot sound still gets a nonzero one
    // and its source counts as playing. Such a handle has no entry in loops_, and the later calls
    // ignore it.
    const int handle = ++nextHandle_;
    if (!open_ || !clip) return handle;
    Mix_Chunk* c = chunk(clip.name);
    if (!c) return handle;
    const int channel = play(c, volume * music_, -1);
    if (channel >= 0) loops_[handle] = {channel, volume};
    return handle;
}

void MixerOutput::setLoopVolume(int handle, float volume) {
    auto it = loops_.find(handle);
    if (it == loops_.end()) return;
    it->second.volume = volume;
    Mix_Volume(it->second.channel, mixVolume(volume * music_));
}

void MixerOutput::stopLoop(int handle) {
    auto it = loops_.find(handle);
    if (it == loops_.end()) return;
    Mix_HaltChannel(it->second.channel);
    loops_.erase(it);
}

void MixerOutput::pauseAll(bool paused) {
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void MixerOutput::setVolumes(float music, float effects) {
    if (music == music_ && effects == effects_) return;
    music_ = music;
    effects_ = effects;
    // Uses the volume the source asked for, not the scaled one, so changes do not pile up: 0.8 at
    // music 0.5 plays at 51 of 128, and back at music 1 at 102. One-shots already playing keep
    // their volume.
    for (const auto& [handle, loop] : loops_) Mix_Volume(loop.channel, mixVolume(loop.volume * music_));
}

}  // namespace engine
