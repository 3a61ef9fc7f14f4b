#pragma once
// Plays every sound effect through one audio source and carries the sound
// switch (on again after every scene load; the music is not affected).
#include "engine.h"
#include "presentation.h"

namespace game {

class SoundManager : public engine::Component {
public:
    static inline engine::Ref<SoundManager> instance;

    engine::Ref<engine::AudioSource> audioSource;
    bool sound = true;
    engine::AudioClip audio1, audio2, audio3, audio4, audio5, audio6, audio7, audio8;

    void awake() override {
        engine::makeSingleton(*this, instance);
        audioSource = getComponent<engine::AudioSource>();
    }

    // Once at `volume` (0 … 1) over whatever plays, while the sound is on.
    void playSoundFX(const engine::AudioClip& clip, float volume) {
        if (sound && audioSource) audioSource->playOneShot(clip, volume);
    }
    void SoundOnOff() { sound = !sound; }

    static void fields(engine::FieldList<SoundManager>& f) {
        using S = SoundManager;
        f("audioSource", &S::audioSource)("sound", &S::sound)("audio1", &S::audio1)("audio2", &S::audio2)(
            "audio3", &S::audio3)("audio4", &S::audio4)("audio5", &S::audio5)("audio6", &S::audio6)("audio7", &S::audio7)(
            "audio8", &S::audio8);
        f.action("SoundOnOff", &S::SoundOnOff);
    }
};

// Plays the sound manager's `clip` (one of audio1 … audio8) at `volume`, as in
// playSound(&SoundManager::audio2, 0.5f); false, with nothing played, while
// there is no sound manager.
inline bool playSound(engine::AudioClip SoundManager::*clip, float volume) {
    if (!SoundManager::instance) return false;
    SoundManager::instance->playSoundFX(SoundManager::instance.get()->*clip, volume);
    return true;
}

}  // namespace game
