#include "time/Time.h"

#include <algorithm>

namespace engine {

void Time::beginFrame(float rawDelta) {
    unclampedDeltaTime_ = rawDelta;
    deltaTime_ = std::clamp(rawDelta, 0.0f, kMaximumDeltaTime);
    if (resuming_) {
        resuming_ = false;
        // Without a frame before the pause there is no length to repeat; one physics step's worth is ordinary.
        deltaTime_ = lastDeltaTime_ > 0 ? lastDeltaTime_ : std::min(deltaTime_, kFixedDeltaTime);
    }
    lastDeltaTime_ = deltaTime_;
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
