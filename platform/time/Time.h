#pragma once
// Frame time as the game sees it. Inside a physics step `deltaTime()` is the
// fixed step, as components expect.
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 0.3333f;  // catch-up limit after a stall

    float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    float unclampedDeltaTime() const { return unclampedDeltaTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double fixedTime() const { return fixedTime_; }
    // The time of the frame under way, also inside a physics step.
    double frameTime() const { return time_; }
    uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Driven by the runtime.
    void beginFrame(float rawDelta);
    // After a pause the clock goes on where it stopped: the next frame lasts as
    // long as the last one before the pause, however long the pause was.
    void resumeAfterPause() { resuming_ = true; }
    // True while another fixed step is due; advances the fixed clock when it is.
    bool nextFixedStep();
    void endFixedSteps() { inFixedStep_ = false; }
    void reset();

private:
    float deltaTime_ = 0;
    float unclampedDeltaTime_ = 0;
    float lastDeltaTime_ = 0;
    bool resuming_ = false;
    double time_ = 0;
    double fixedTime_ = 0;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
