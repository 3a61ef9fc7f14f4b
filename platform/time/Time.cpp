#include "time/Time.h"

#include <algorithm>

namespace engine {

void Time::beginFrame(float rawDelta) {
    unclampedDeltaTime_ = rawDelta;
    deltaTime_ = std::clamp(rawDelta, 0.0f, kMaximumDeltaTime);
    time_ += deltaTime_;
    ++frameCount_;
}

bool Time::nextFixedStep() {
    // Tolerance so that 50 steps fit exactly into one second of 60 fps frames.
    if (fixedTime_ + kFixedDeltaTime > time_ + 1e-7) {
        inFixedStep_ = false;
        return false;
    }
    fixedTime_ += kFixedDeltaTime;
    inFixedStep_ = true;
    return true;
}

void Time::reset() { *this = Time{}; }

}  // namespace engine
