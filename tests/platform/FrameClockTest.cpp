// After a pause or a stall the game goes on where it stopped, with no burst
// of physics steps for the time it did not see.
#include <gtest/gtest.h>

#include "scene/Scene.h"
#include "support/TestRuntime.h"
#include "time/FrameClock.h"

using namespace engine;
using testing_support::TestRuntime;

namespace {

// Counts physics steps and elapsed game time around a pause, then drives a FrameClock by hand. The
// first test runs ordinary frames to set a usual frame length, pauses and resumes, and passes in a
// 4 second frame to see how much reaches the game. The second feeds made-up time points to the
// clock, so nothing depends on real waiting.
struct StepCounter : Component {
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

}  // namespace

TEST(Resume, TheFirstFrameAfterAPauseLastsAsLongAsTheLastOneBefore) {
    for (const float fps : {60.0f, 30.0f}) {
        SCOPED_TRACE(fps);
        TestRuntime rt;
        Scene& s = rt.activate([](Scene& s) { s.createObject("c").addComponent<StepCounter>(); });
        auto& counter = *s.findObjectOfType<StepCounter>();
        rt.frames(30, 1.0f / fps);
        rt.runtime().setPaused(true);
        rt.runtime().setPaused(false);
        const double before = rt.runtime().time().time();
        const int stepsBefore = counter.steps;
        // At 60 fps these 4 seconds must move game time by 1/60 s, the length of the 30 frames
        // before the pause.
        rt.runtime().frame(4.0f);  // whoever drives the frames measured the whole pause
        EXPECT_NEAR(rt.runtime().time().time() - before, 1.0 / fps, 1e-6);
        EXPECT_LE(counter.steps - stepsBefore, 2) << "no burst of physics steps";
        rt.runtime().frame(4.0f);
        // The replacement is used up by one frame, so the second 4 seconds is an ordinary long
        // frame, cut to kMaximumDeltaTime.
        EXPECT_NEAR(rt.runtime().time().time() - before, 1.0 / fps + Time::kMaximumDeltaTime, 1e-5) << "only the first frame after it";
    }
}

TEST(FrameClockTicks, AStallCountsAsAnOrdinaryFrameAndAHitchIsCaughtUp) {
    using namespace std::chrono_literals;
    FrameClock clock;
    auto t = FrameClock::Clock::time_point{} + 100s;
    // Moves t on by the gap and ticks there, so the gaps add up along one timeline.
    auto after = [&](std::chrono::duration<double> gap) {
        t += std::chrono::duration_cast<FrameClock::Clock::duration>(gap);
        return clock.tick(t);
    };
    EXPECT_EQ(clock.tick(t), 0.0f) << "the first tick only starts the clock";
    EXPECT_NEAR(after(16ms), 0.016f, 1e-6);
    EXPECT_NEAR(after(120ms), 0.120f, 1e-6) << "a hitch is real time, caught up";
    EXPECT_NEAR(after(33ms), 0.033f, 1e-6);
    EXPECT_NEAR(after(5s), 0.033f, 1e-6) << "a debugger break: the frame before's length";
    EXPECT_NEAR(after(17ms), 0.017f, 1e-6);
    // The 60 seconds that follow must give 0.017, the last gap before the restart.
    clock.restart();
    t += 60s;  // in the background
    EXPECT_NEAR(clock.tick(t), 0.017f, 1e-6) << "after a pause the clock goes on where it stopped";
    EXPECT_NEAR(after(16ms), 0.016f, 1e-6);
}
