#pragma once
// The two questions the truck asks of the screen director above it, as hooks
// the game flow installs when its components are registered. Until then, and
// whenever there is no director, each answers as if there were none.
//
// They stay hooks because the truck's own rules hang on the director's being
// there, at the truck's own point in the frame:
// - music: while driving the truck starts the director's music and lays its
//   tyre marks only if that music exists, and it halts in the stopping states
//   only if it does. A reference of the truck's own would outlive the director
//   (the truck would halt without one), and a flow component switching the
//   music would do it at its own place in the frame, a frame early or late.
// - showLevelFill: the throttle shows "Fill" on the director's gauge after its
//   clamps and before its step, overwriting the director's own write of the
//   frame when it runs later, and steps the drive only while a director
//   exists. A flow component showing it would show another frame's value, or
//   lose to the director's write; the drive would no longer stop with it.
#include "engine.h"

namespace game {

struct RunLinks {
    // The director's music object; null without a director or without music.
    static inline engine::GameObject* (*music)() = []() -> engine::GameObject* { return nullptr; };
    // Shows `fill` (0 … 1) on the director's level gauge; false without a director.
    static inline bool (*showLevelFill)(float fill) = [](float) { return false; };
};

}  // namespace game
