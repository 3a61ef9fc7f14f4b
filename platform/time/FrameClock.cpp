/*
 * Measures the time between ticks, moving the reference point on even when a gap is rejected as a
 * stall.
 */
#include "time/FrameClock.h"

namespace engine {

float FrameClock::tick(Clock::time_point now) {
    if (!started_) {
        started_ = true;
        last_ = now;
        return lastFrame_;
    }
    float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    if (dt < 0) dt = 0;
    if (dt > kStallSeconds) return lastFrame_;
    lastFrame_ = dt;
    return dt;
}

}  // namespace engine
