#pragma once
// Who calls the game's frames. On a desktop or a phone the program's own
// loop does: `runFrames` calls `frame` until it returns false, then returns.
// In a browser the page must get control back between frames, so its
// animation frame calls `frame` (paced by the display, stopped while the tab
// is hidden): `runFrames` returns at once, and so does main, while the frames
// go on until `frame` returns false. So whatever `frame` uses must belong to
// it, never live on the caller's stack.
#include <functional>

namespace engine {

void runFrames(std::function<bool()> frame);

// True where runFrames returns before the frames have run (the browser).
bool framesOutliveCaller();

// Where the frame loop sets the pace (the browser: every animation frame at
// 60 a second, every other one at 30), makes it so and returns true; the
// caller then does not wait for the next frame itself.
bool paceFrames(int framesPerSecond);

}  // namespace engine
