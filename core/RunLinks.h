#pragma once
// The two requests the truck makes of the screen director above it, as hooks
// the game flow installs when its components are registered and answers with
// its own objects. Until then, and whenever there is no director, each does
// nothing and answers false.
//
// They stay hooks, not components of the flow, because the truck's own rules
// wait on the answer, at the truck's own point in the frame:
// - playMusic: while driving the truck starts the director's music and lays
//   its tyre marks only if that music exists; in the stopping states it stops
//   the music and halts only if it does. A music reference of the truck's own
//   would outlive the director (the truck would halt without one), and a flow
//   component switching the music in its own update would do it a frame
//   earlier or later than the truck sees the state, depending on the order of
//   the objects.
// - showLevelFill: the throttle shows "Fill" on the director's gauge after its
//   clamps and before its step, overwriting the director's own write of the
//   frame when the truck updates later, and steps the drive only while there
//   is a director. A flow component showing it from its own update would show
//   the value after the step (updating after the truck) or before the clamps
//   (before it), and the drive would no longer stop with the director.
#include "engine.h"

namespace game {

struct RunLinks {
    // Starts (true) or stops (false) the director's music; false, doing
    // nothing, without a director or without music.
    static inline bool (*playMusic)(bool on) = [](bool) { return false; };
    // Shows `fill` (0 … 1) on the director's level gauge; false without a director.
    static inline bool (*showLevelFill)(float fill) = [](float) { return false; };
};

}  // namespace game
