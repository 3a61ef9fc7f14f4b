// Touch phases and the scripted input source.
#include <gtest/gtest.h>

#include "input/ScriptedInput.h"

using namespace engine;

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
    EXPECT_EQ(in.getTouch(0).deltaPosition, glm::vec2(50, -20)) << "movement adds up over the frame";
    in.queue({PointerEvent::Kind::Up, 0, {150, 180}});
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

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

TEST(Keys, AxesComeFromArrowsAndLetters) {
    Input in;
    in.setKey(Key::Right, true);
    in.setKey(Key::S, true);
    in.beginFrame();
    EXPECT_EQ(in.getAxis("Horizontal"), 1.0f);
    EXPECT_EQ(in.getAxis("Vertical"), -1.0f);
    EXPECT_TRUE(in.getKeyDown(Key::Right));
    in.beginFrame();
    EXPECT_FALSE(in.getKeyDown(Key::Right));
    EXPECT_TRUE(in.getKey(Key::Right));
}

TEST(Script, EventsAreFedAtTheirTimesAndScaledToTheScreen) {
    auto script = ScriptedInput::parse("# hold then lift\n0.5 down 540 960\n\n1.0 move 1080 0\n1.5 up 1080 0\n", "hold.txt");
    Input in;
    in.setScreenSize({720, 1280});
    script.feed(in, 0.4);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    script.feed(in, 0.5);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).position, glm::vec2(360, 640));
    script.feed(in, 1.0);
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).position, glm::vec2(720, 1280)) << "top-right in the script is top-right on screen";
    script.feed(in, 2.0);
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(script.finished());
}

TEST(Script, AMalformedLineNamesTheFileAndLine) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"0 down 1 2\nfoo down 1 2\n", "taps.txt:2: the time is not a number"},
        {"0 press 1 2\n", "taps.txt:1: unknown event 'press'"},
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
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}
