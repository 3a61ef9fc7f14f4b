#include "window/FrameLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {

void callFrame(void* arg) {
    auto* frame = static_cast<std::function<bool()>*>(arg);
    if ((*frame)()) return;
    emscripten_cancel_main_loop();
    delete frame;  // what the frames used goes with it
}

}  // namespace

void runFrames(std::function<bool()> frame) {
    // Zero frames a second: the animation frame sets the pace. No simulated
    // endless loop: main returns, and the runtime stays for the frames.
    emscripten_set_main_loop_arg(&callFrame, new std::function<bool()>(std::move(frame)), 0, false);
}

bool framesOutliveCaller() { return true; }

bool paceFrames(int framesPerSecond) {
    static int paced = 0;
    const int every = framesPerSecond >= 60 ? 1 : 60 / (framesPerSecond > 0 ? framesPerSecond : 60);
    if (every != paced) {
        paced = every;
        emscripten_set_main_loop_timing(EM_TIMING_RAF, every);
    }
    return true;
}

#else

void runFrames(std::function<bool()> frame) {
    while (frame()) {
    }
}

bool framesOutliveCaller() { return false; }

bool paceFrames(int) { return false; }

#endif

}  // namespace engine
