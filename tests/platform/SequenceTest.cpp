// Timed sequences: when they resume and when they end.
#include <gtest/gtest.h>

#include "scene/Scene.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TestRuntime;

namespace {

// Runs coroutine sequences on small components and checks on which frame they resume and when
// their coroutine frames are freed. A component creates the coroutine and hands it to
// startSequence(), which runs it to its first wait; rt.frames() then moves the clock on and
// resumes it. The components note the frame numbers they see, and the tests compare these with the
// frame on which the sequence started. This counter is shared by the tests that use Waiter, so the
// fixture sets it back to zero before each one.
int gFramesAlive = 0;  // coroutine frames whose locals are still alive

// As a local of the coroutine it is destroyed when the body ends, and also when a suspended
// coroutine is destroyed, so the count falls in both cases.
struct Alive {
    Alive() { ++gFramesAlive; }
    ~Alive() { --gFramesAlive; }
};

struct Waiter : Component {
    std::vector<uint64_t> resumedOnFrame;
    bool finished = false;
    Sequence wait(float s) {
        Alive alive;
        co_await seconds(s);
        resumedOnFrame.push_back(time().frameCount());
        finished = true;
    }
    Sequence twoFrames() {
        resumedOnFrame.push_back(time().frameCount());
        co_await nextFrame();
        resumedOnFrame.push_back(time().frameCount());
        co_await nextFrame();
        resumedOnFrame.push_back(time().frameCount());
    }
};

class Sequences : public ::testing::Test {
protected:
    void SetUp() override { gFramesAlive = 0; }
    // Activates a new scene on each call, so a test calls it once and keeps the reference. The
    // reference dangles once the component is destroyed or its scene is replaced.
    Waiter& waiter() {
        Scene& s = rt.activate([](Scene& s) { s.createObject("w").addComponent<Waiter>(); });
        return *s.findObjectOfType<Waiter>();
    }
    TestRuntime rt;
};

}  // namespace

TEST_F(Sequences, ASecondsWaitEndsOnTheFirstFrameItsTimeHasPassed) {
    Waiter& w = waiter();
    rt.frames(1);
    const uint64_t startFrame = rt.runtime().time().frameCount();
    w.startSequence(w.wait(0.8f));
    // After 47 frames 0.783 s have passed, just short of 0.8 s; the next frame brings the total to
    // 48/60.
    rt.frames(47);
    EXPECT_FALSE(w.finished) << "0.8 s is 48 frames at 60 fps";
    rt.frames(1);
    ASSERT_TRUE(w.finished);
    EXPECT_EQ(w.resumedOnFrame.front(), startFrame + 48);
}

TEST_F(Sequences, ASequenceRunsAtOnceUpToItsFirstWaitThenOncePerNextFrame) {
    Waiter& w = waiter();
    rt.frames(1);
    const uint64_t f = rt.runtime().time().frameCount();
    w.startSequence(w.twoFrames());
    // The first entry is there before a frame has run, so startSequence() itself ran the body up
    // to nextFrame().
    EXPECT_EQ(w.resumedOnFrame, (std::vector<uint64_t>{f}));
    rt.frames(2);
    EXPECT_EQ(w.resumedOnFrame, (std::vector<uint64_t>{f, f + 1, f + 2}));
}

TEST_F(Sequences, AZeroSecondWaitStillWaitsForTheNextFrame) {
    Waiter& w = waiter();
    w.startSequence(w.wait(0));
    EXPECT_FALSE(w.finished);
    rt.frames(1);
    EXPECT_TRUE(w.finished);
}

TEST_F(Sequences, EndWithTheirComponentAndNeverResumeAfterIt) {
    Waiter& w = waiter();
    w.startSequence(w.wait(0.1f));
    // The body has already run to its wait, so its local exists before the first frame.
    EXPECT_EQ(gFramesAlive, 1);
    Ref<Waiter> ref = &w;
    w.scene().destroy(w);
    // The 0.1 s wait would end after 6 frames, so 30 give it ample time to resume wrongly. By then
    // w dangles, which is why the checks use only ref and the global counter.
    rt.frames(30);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(gFramesAlive, 0) << "the coroutine frame is freed";
}

TEST_F(Sequences, EndWhenTheirObjectIsDeactivated) {
    Waiter& w = waiter();
    w.startSequence(w.wait(0.1f));
    w.gameObject().setActive(false);
    // The coroutine is destroyed inside setActive(false), with no frame run in between. Switching
    // the object on again does not bring it back, so finished stays false long after the 0.1 s.
    EXPECT_EQ(gFramesAlive, 0);
    w.gameObject().setActive(true);
    rt.frames(30);
    EXPECT_FALSE(w.finished);
}

TEST_F(Sequences, EndWithTheirScene) {
    Waiter& w = waiter();
    w.startSequence(w.wait(0.5f));
    rt.activate([](Scene& s) { s.createObject("other"); }, "next", 1);
    // Replacing the scene frees the coroutine during activate(). The 60 frames that follow run
    // past the moment, at 30 frames, when the old wait would have ended.
    EXPECT_EQ(gFramesAlive, 0);
    rt.frames(60);
    EXPECT_EQ(rt.runtime().activeScene()->name(), "next");
}

TEST_F(Sequences, ManyOverlappingSequencesEachResumeOnce) {
    Waiter& w = waiter();
    // The waits run from 0 to 0.09 s, twenty of each, so many end on the same frame. The longest
    // is 5.4 frames and ends on the sixth, well within the ten run below.
    for (int i = 0; i < 200; ++i) w.startSequence(w.wait(0.01f * static_cast<float>(i % 10)));
    rt.frames(10);
    EXPECT_EQ(w.resumedOnFrame.size(), 200u);
    EXPECT_EQ(w.scene().sequences().liveCount(), 0u);
    EXPECT_EQ(gFramesAlive, 0);
}

TEST_F(Sequences, AHandleStopsOnlyItsOwnSequenceAndIsHarmlessAfterwards) {
    Waiter& w = waiter();
    SequenceHandle first = w.startSequence(w.wait(0.1f));
    SequenceHandle second = w.startSequence(w.wait(0.1f));
    EXPECT_TRUE(first.running());
    first.stop();
    EXPECT_FALSE(first.running());
    EXPECT_TRUE(second.running());
    EXPECT_EQ(gFramesAlive, 1) << "the stopped sequence's frame is freed at once";
    rt.frames(10);
    EXPECT_EQ(w.resumedOnFrame.size(), 1u) << "only the other sequence resumed";
    EXPECT_FALSE(second.running()) << "a finished sequence is no longer running";
    // One sequence has finished, one was stopped before, and the handle below never had one:
    // stop() does nothing in each case.
    second.stop();
    first.stop();
    SequenceHandle none;
    none.stop();
    EXPECT_FALSE(none.running());
}

TEST_F(Sequences, AHandleOutlivesItsOwnerSafely) {
    Waiter& w = waiter();
    SequenceHandle h = w.startSequence(w.wait(1.0f));
    w.scene().destroy(w.gameObject());
    rt.frames(1);
    EXPECT_FALSE(h.running());
    h.stop();
    // Stopping is tried again once the scene that ran the sequence has been replaced, so the
    // handle must not reach into the old scene.
    rt.activate([](Scene& s) { s.createObject("other"); }, "next", 1);
    h.stop();
    EXPECT_FALSE(h.running());
}

namespace {

struct SelfStopper : Component {
    SequenceHandle mine;
    int steps = 0;
    Sequence loop() {
        while (true) {
            ++steps;
            // The stop comes from inside the running body, so the coroutine is in use while its
            // own handle ends it.
            if (steps == 3) mine.stop();
            co_await nextFrame();
        }
    }
};

struct Gate : Component {
    bool open = false;
    int checks = 0;
    uint64_t passedOnFrame = 0;
    Sequence waitForGate() {
        // The condition reads the component through this, which holds because a sequence ends with
        // its component.
        co_await waitUntil([this] {
            ++checks;
            return open;
        });
        passedOnFrame = time().frameCount();
    }
};

}  // namespace

TEST_F(Sequences, ASequenceMayStopItselfThroughItsHandle) {
    Scene& s = rt.activate([](Scene& s) { s.createObject("w").addComponent<SelfStopper>(); });
    auto& c = *s.findObjectOfType<SelfStopper>();
    // loop() takes step 1 inside startSequence(), before mine is assigned, so the stop has to wait
    // for a later step. Steps 2 and 3 come on the next two frames, and the remaining eight would
    // raise the count if the stop failed.
    c.mine = c.startSequence(c.loop());
    rt.frames(10);
    EXPECT_EQ(c.steps, 3);
    EXPECT_FALSE(c.mine.running());
}

TEST_F(Sequences, WaitUntilGoesOnTheFirstFrameTheConditionHolds) {
    Scene& s = rt.activate([](Scene& s) { s.createObject("g").addComponent<Gate>(); });
    auto& g = *s.findObjectOfType<Gate>();
    rt.frames(1);
    g.open = true;  // already true: the wait still lasts until the next frame
    g.startSequence(g.waitForGate());
    // The condition is not even tried during startSequence(); its first test comes with the next
    // frame.
    EXPECT_EQ(g.checks, 0);
    const uint64_t f = rt.runtime().time().frameCount();
    rt.frames(1);
    EXPECT_EQ(g.passedOnFrame, f + 1);

    g.open = false;
    g.passedOnFrame = 0;
    g.checks = 0;
    g.startSequence(g.waitForGate());
    rt.frames(5);
    EXPECT_EQ(g.passedOnFrame, 0u);
    EXPECT_EQ(g.checks, 5) << "tested once a frame";
    g.open = true;
    const uint64_t opened = rt.runtime().time().frameCount();
    // The first of these frames makes the sixth test and passes; the other two must add none.
    rt.frames(3);
    EXPECT_EQ(g.passedOnFrame, opened + 1);
    EXPECT_EQ(g.checks, 6) << "not tested again once it passed";
}

namespace {

// Starts one wait from the hook named by `from`, on the frame `onFrame`.
struct StartsFromAHook : Component {
    enum class From { Update, FixedUpdate, LateUpdate } from = From::Update;
    uint64_t onFrame = 0, startedOn = 0, endedOn = 0;
    float wait = -1;  // seconds; below 0: nextFrame()
    void update() override { maybeStart(From::Update); }
    void fixedUpdate() override { maybeStart(From::FixedUpdate); }
    void lateUpdate() override { maybeStart(From::LateUpdate); }
    void maybeStart(From hook) {
        // A startedOn of 0 means not started yet, which works because the wait begins on frame 10
        // or later. The frame is compared with less-than, so a hook that does not run on exactly
        // that frame starts the wait when it next runs.
        if (hook != from || startedOn || time().frameCount() < onFrame) return;
        startedOn = time().frameCount();
        startSequence(run());
    }
    Sequence run() {
        if (wait >= 0) co_await seconds(wait);
        else co_await nextFrame();
        endedOn = time().frameCount();
    }
};

}  // namespace

TEST(SequenceClock, AWaitCountsFromTheFrameItStartsInWhateverHookStartsIt) {
    using From = StartsFromAHook::From;
    // The expected count is the wait divided by the frame time, rounded up, and at least 1: 0.25 s
    // at 50 fps is 12.5 frames, so 13.
    const struct {
        From from;
        float wait;
        int fps;
        uint64_t frames;
    } cases[] = {
        // nextFrame() and a wait of zero seconds both end on the next frame, whatever hook starts them.
        {From::Update, -1, 60, 1},      {From::FixedUpdate, -1, 60, 1},     {From::LateUpdate, -1, 60, 1},
        {From::Update, 0.0f, 60, 1},    {From::FixedUpdate, 0.0f, 60, 1},   {From::LateUpdate, 0.0f, 60, 1},
        {From::LateUpdate, 0.0f, 30, 1},
        {From::Update, 0.5f, 60, 30},   {From::FixedUpdate, 0.5f, 60, 30},  {From::LateUpdate, 0.5f, 60, 30},
        {From::Update, 0.5f, 30, 15},   {From::FixedUpdate, 0.2f, 30, 6},   {From::Update, 0.25f, 50, 13},
        // At 50 fps a frame's time is not exact in binary: 0.8 s is still 40 frames.
        {From::Update, 0.8f, 50, 40},   {From::FixedUpdate, 0.8f, 50, 40},  {From::LateUpdate, 0.8f, 50, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hook " << static_cast<int>(c.from) << ", " << c.wait << " s at " << c.fps << " fps");
        TestRuntime rt;
        Scene& s = rt.activate([](Scene& s) { s.createObject("w").addComponent<StartsFromAHook>(); });
        auto& w = *s.findObjectOfType<StartsFromAHook>();
        // These must be set before a frame runs, since the default onFrame of 0 would let the
        // first update() start the wait.
        w.from = c.from;
        w.wait = c.wait;
        w.onFrame = 10;
        rt.frames(200, 1.0f / static_cast<float>(c.fps));
        // Tells a hook that did not start the wait from a wait that ended on the wrong frame.
        ASSERT_NE(w.startedOn, 0u);
        EXPECT_EQ(w.endedOn, w.startedOn + c.frames);
    }
}

TEST(SequenceClock, ASceneLoadedBetweenFramesCountsItsFirstWaitsFromTheFrameJustRun) {
    TestRuntime rt;
    rt.activate([](Scene&) {});
    // Puts the clock well past zero, so a wait measured from the scene's own start or from a later
    // frame would miss the 30 frames that 0.5 s takes.
    rt.frames(100);
    Scene& s = rt.activate([](Scene& s) { s.createObject("w").addComponent<Waiter>(); });
    auto& w = *s.findObjectOfType<Waiter>();
    w.startSequence(w.wait(0.5f));
    rt.frames(29);
    EXPECT_FALSE(w.finished);
    rt.frames(1);
    EXPECT_TRUE(w.finished);
}
