// Touch phases and the scripted input source.
#include <gtest/gtest.h>

#include "input/ScriptedInput.h"
#include "input/TapToHold.h"

using namespace engine;

// Queues pointer events and key changes, starts a frame, and checks the touches and keys that the
// frame then shows. Queued events have no effect until beginFrame, which also ages the phases left
// from the frame before. The script tests put a timed text in front of this, with feed called
// before beginFrame, and the last test checks the event rewriting of TapToHold on its own.
TEST(Touches, PhasesFollowTheEventsFrameByFrame) {
    Input in;
    in.queue({PointerEvent::Kind::Down, 0, {100, 200}});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    in.queue({PointerEvent::Kind::Move, 0, {130, 190}});
    in.queue({PointerEvent::Kind::Move, 0, {150, 180}});
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    // The delta runs from the last frame's position to the newest one: 150 - 100 = 50 and 180 -
    // 200 = -20, over both moves.
    EXPECT_EQ(in.getTouch(0).deltaPosition, glm::vec2(50, -20)) << "movement adds up over the frame";
    in.queue({PointerEvent::Kind::Up, 0, {150, 180}});
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays readable for one frame and is dropped by the next beginFrame.
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

// Both events are queued before a single beginFrame. The end has to wait for the next frame, or
// game code that looks for Began would miss the tap.
TEST(Touches, ATapWithinOneFrameIsSeenAsBeganThenEnded) {
    Input in;
    in.queue({PointerEvent::Kind::Down, 0, {10, 10}});
    in.queue({PointerEvent::Kind::Up, 0, {10, 10}});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
}

TEST(Touches, FingersBeyondTheLimitAreIgnoredWithAllTheyDo) {
    Input input;
    // Every finger goes down and none is lifted, so the touch list would grow with each frame if
    // the limit did not hold.
    for (int f = 0; f < 10000; ++f) {
        input.queue({PointerEvent::Kind::Down, f, {float(f), 0}});
        input.beginFrame();
        ASSERT_LE(input.touchCount(), static_cast<int>(Input::kMaxTouches));
    }
    EXPECT_EQ(input.touchCount(), static_cast<int>(Input::kMaxTouches));
    EXPECT_EQ(input.getTouch(9).fingerId, 9) << "the first fingers stay";
    // The lift of a finger that was never taken in must not end another touch or change the count.
    input.queue({PointerEvent::Kind::Up, 5000, {0, 0}});  // of an ignored finger
    input.queue({PointerEvent::Kind::Up, 3, {0, 0}});
    input.beginFrame();
    // Finger 3 still takes up a place while it shows Ended. The place is free at the following
    // beginFrame, which is when finger 20000 gets in.
    EXPECT_EQ(input.touchCount(), static_cast<int>(Input::kMaxTouches));
    EXPECT_EQ(input.getTouch(3).phase, TouchPhase::Ended);
    input.queue({PointerEvent::Kind::Down, 20000, {0, 0}});
    input.beginFrame();
    EXPECT_EQ(input.touches().back().fingerId, 20000) << "a lifted finger makes room";
    EXPECT_EQ(input.touches().back().phase, TouchPhase::Began);
}

TEST(Keys, AxesComeFromArrowsAndLetters) {
    Input in;
    in.setKey(Key::Right, true);
    in.setKey(Key::S, true);
    in.beginFrame();
    // Right gives +1 on the horizontal axis and S gives -1 on the vertical one.
    EXPECT_EQ(in.getAxis("Horizontal"), 1.0f);
    EXPECT_EQ(in.getAxis("Vertical"), -1.0f);
    EXPECT_TRUE(in.getKeyDown(Key::Right));
    in.beginFrame();
    // getKeyDown is true only in the frame of the press, while getKey stays true as long as the
    // key is held.
    EXPECT_FALSE(in.getKeyDown(Key::Right));
    EXPECT_TRUE(in.getKey(Key::Right));
}

TEST(Script, EventsAreFedAtTheirTimesAndScaledToTheScreen) {
    // A line holds a time, an event and a position; lines that start with # and empty lines are
    // skipped. Positions are written for a 1080x1920 screen with y running down from the top.
    auto script = ScriptedInput::parse("# hold then lift\n0.5 down 540 960\n\n1.0 move 1080 0\n1.5 up 1080 0\n", "hold.txt");
    Input in;
    in.setScreenSize({720, 1280});
    script.feed(in, 0.4);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    // An event is due as soon as the fed time equals its own.
    script.feed(in, 0.5);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    // x is 540 * 720 / 1080 = 360. y is turned over first, 1920 - 960 = 960, then scaled by 1280 /
    // 1920 to 640.
    EXPECT_EQ(in.getTouch(0).position, glm::vec2(360, 640));
    script.feed(in, 1.0);
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).position, glm::vec2(720, 1280)) << "top-right in the script is top-right on screen";
    // The lift was due at 1.5, so a feed that jumps past an event's time still delivers it.
    script.feed(in, 2.0);
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(script.finished());
}

TEST(Script, AKeyPressIsDownForOneFrameAndSeenAsPressed) {
    ScriptedInput script = ScriptedInput::parse("0.5 press Back\n", "keys.txt");
    Input in;
    script.feed(in, 0.4);
    in.beginFrame();
    EXPECT_FALSE(in.getKeyDown(Key::Back));
    script.feed(in, 0.5);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown(Key::Back));
    // The script has no release line: a press lets the key go by itself on the feed after it.
    script.feed(in, 0.6);
    in.beginFrame();
    EXPECT_FALSE(in.getKey(Key::Back));
    EXPECT_FALSE(in.getKeyDown(Key::Back));
}

TEST(Input, AKeyPressedAndLetGoWithinOneFrameStillCountsAsPressed) {
    Input in;
    in.setKey(Key::Escape, true);
    in.setKey(Key::Escape, false);
    // The key is already up when the frame begins, so the press must be remembered apart from the
    // held state.
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown(Key::Escape));
    EXPECT_FALSE(in.getKey(Key::Escape));
    in.beginFrame();
    EXPECT_FALSE(in.getKeyDown(Key::Escape));
}

TEST(Script, AMalformedLineNamesTheFileAndLine) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"0 down 1 2\nfoo down 1 2\n", "taps.txt:2: the time is not a number"},
        {"0 jump 1 2\n", "taps.txt:1: unknown event 'jump'"},
        {"0 press Home\n", "taps.txt:1: unknown key 'Home'"},
        {"0 press Escape now\n", "taps.txt:1: unexpected text 'now'"},
        {"0 down 1\n", "taps.txt:1: the position is not two numbers"},
        {"0 down 1 2 3\n", "taps.txt:1: unexpected text '3'"},
        {"1 down 1 2\n0.5 up 1 2\n", "taps.txt:2: the time goes backwards"},
        {"-1 down 1 2\n", "taps.txt:1: the time must be zero or more"},
    };
    for (const auto& c : cases) {
        try {
            ScriptedInput::parse(c.text, "taps.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const InputScriptError& e) {
            // Looks for the expected text inside the message, which may therefore say more around
            // it. Lines are counted from 1.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// Tap to hold rewrites the pointer events: the left half of this screen may
// start a hold, the right half is a button.
TEST(TapToHold, ATapHoldsTheNextReleasesAndButtonsStillGetTheirClicks) {
    using K = PointerEvent::Kind;
    // The rewriter keeps its state between calls, so the steps below depend on their order.
    TapToHold hold;
    Input in;
    hold.setEnabled(true, in);
    hold.holdable = [](glm::vec2 p) { return p.x < 500; };
    auto feed = [&](K kind, float x) {
        // One event may come out as none, one or two. Only kind and x are compared, since finger
        // and y are the same throughout.
        std::vector<PointerEvent> out;
        hold.rewrite({kind, 0, {x, 10}}, out);
        std::vector<std::pair<K, float>> kinds;
        for (const auto& e : out) kinds.push_back({e.kind, e.position.x});
        return kinds;
    };
    using Out = std::vector<std::pair<K, float>>;
    EXPECT_EQ(feed(K::Down, 100), (Out{{K::Down, 100}}));
    EXPECT_EQ(feed(K::Move, 120), (Out{{K::Move, 120}}));
    EXPECT_EQ(feed(K::Up, 120), Out{}) << "the lifted finger keeps holding";
    EXPECT_TRUE(hold.holding());
    // The Up carries x = 120, the last place of the held finger, and not the 300 of the new tap.
    EXPECT_EQ(feed(K::Down, 300), (Out{{K::Up, 120}})) << "the next tap lets go where the hold was";
    EXPECT_EQ(feed(K::Up, 300), Out{}) << "and is swallowed";
    EXPECT_FALSE(hold.holding());

    EXPECT_EQ(feed(K::Down, 700), (Out{{K::Down, 700}})) << "a button press is never a hold";
    EXPECT_EQ(feed(K::Up, 700), (Out{{K::Up, 700}}));
    EXPECT_FALSE(hold.holding());

    feed(K::Down, 100);
    feed(K::Up, 100);
    // Order matters here: both touches use finger 0, so the held one has to end before the
    // button's Down begins a new one.
    EXPECT_EQ(feed(K::Down, 700), (Out{{K::Up, 100}, {K::Down, 700}})) << "a button while holding: let go, then click";
    EXPECT_EQ(feed(K::Up, 700), (Out{{K::Up, 700}}));
}
