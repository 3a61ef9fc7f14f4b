#pragma once
// Turns the wall clock into the frame times the runtime steps by. A gap far
// longer than a frame (a debugger break, a stall, a device that slept) is not
// game time: the frame after it lasts as long as the one before, so the game
// does not run a burst of physics steps to catch up with time it never saw.
// Shorter hitches are caught up as usual.
#include <chrono>

namespace engine {

class FrameClock {
public:
    using Clock = std::chrono::steady_clock;
    // Frames longer than this are stalls.
    static constexpr float kStallSeconds = 0.3333f;

    // The length of the frame that ends at `now` (the first tick gives 0).
    float tick(Clock::time_point now);
    float tick() { return tick(Clock::now()); }
    // Starts the next frame's measurement afresh (after the app was paused).
    void restart() { started_ = false; }

private:
    Clock::time_point last_{};
    float lastFrame_ = 0;
    bool started_ = false;
};

}  // namespace engine
