#pragma once
// The few things the lower layers ask of the layers above them, as hooks the
// upper layers install when their components are registered: the game flow
// (its screen director, while there is one) and the level loader. Until they
// are installed, each answers as if there were no director or loader, as it
// also does once they are gone.
#include <optional>

#include "engine.h"

namespace game {

// The finish screen's two reward elements, as the screen director holds them.
struct FinishScreenRefs {
    engine::Ref<engine::GameObject> Get300;    // the tripled-reward button
    engine::Ref<engine::GameObject> ScoreTxt;  // the plain score's text
};

struct RunLinks {
    // The director's music object; null without a director or without music.
    static inline engine::GameObject* (*music)() = []() -> engine::GameObject* { return nullptr; };
    // Shows `fill` (0 … 1) on the director's level gauge; false without a director.
    static inline bool (*showLevelFill)(float fill) = [](float) { return false; };
    // The director's finish-screen elements; nothing without a director.
    static inline std::optional<FinishScreenRefs> (*finishScreen)() = []() -> std::optional<FinishScreenRefs> {
        return std::nullopt;
    };
    // The loader's next-level step; does nothing without a loader.
    static inline void (*loadNextLevel)() = [] {};
};

}  // namespace game
