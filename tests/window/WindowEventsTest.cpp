// The window's events as the runtime sees them: the mouse as one touch, real
// touches, and the app lifecycle. SDL's offscreen driver gives a real window
// and GL context without a display.
#include <gtest/gtest.h>

#include <SDL.h>

#include "scene/Runtime.h"
#include "scene/Scene.h"
#include "store/ProgressStore.h"
#include "system/ProgressFile.h"
#include "support/TempAssets.h"
#include "window/Window.h"

using namespace engine;

namespace {

struct PauseLog : Component {
    std::vector<bool>* log = nullptr;
    void onApplicationPause(bool paused) override { log->push_back(paused); }
};

// Tests push SDL events into the queue, call `pump`, and then look at the runtime. Nothing reaches
// the runtime between pumps, so each pump acts as one frame of input.
class WindowEvents : public ::testing::Test {
protected:
    // Runs before SetUp opens the window, which is when SDL reads the driver choice.
    WindowEvents() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    }
    void SetUp() override {
        window = std::make_unique<Window>(WindowConfig{});
        auto scene = std::make_unique<Scene>(runtime, "test", 0);
        scene->createObject("p").addComponent<PauseLog>().log = &pauses;
        runtime.scenes().loadBuiltScene(std::move(scene));
        runtime.scenes().activatePending();
    }
    // SDL copies the event into its queue, so passing the address of the local parameter is
    // enough.
    void push(SDL_Event e) { SDL_PushEvent(&e); }
    // Carries the real window's id, as SDL's own events do, so the event is addressed to the
    // window under test.
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window->handle());
        push(e);
    }
    // SDL_Event is a union: motion and button events keep their coordinates in different members,
    // so the type decides which one is filled. Button events are for the left button.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window->handle());
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(window->handle());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    // Hands the events to the runtime and lets the input take them.
    bool pump() {
        // Pumping hands the events over and `beginFrame` makes them the current touches, so a test
        // that skipped the second step would still see the previous frame. The result turns false
        // once the window has been closed.
        const bool open = window->pumpEvents(runtime);
        runtime.input().beginFrame();
        return open;
    }

    testing_support::TempAssets files{"window"};
    ComponentRegistry registry;
    ProgressStore store{progressFileIn(files.root() / "data")};
    Runtime runtime{registry, {{}, &store}};
    // Declared after the runtime and so destroyed before it.
    std::unique_ptr<Window> window;
    std::vector<bool> pauses;
};

}  // namespace

TEST_F(WindowEvents, TheMouseIsOneTouchInPixelsFromTheBottomLeft) {
    // The first pump also gives the input its screen size, which the check below relies on.
    ASSERT_TRUE(pump());
    const glm::vec2 size(window->drawableSize());
    EXPECT_EQ(runtime.input().screenSize(), size) << "the screen is the drawable area";

    mouse(SDL_MOUSEMOTION, 10, 10);  // no button: no touch
    ASSERT_TRUE(pump());
    EXPECT_EQ(runtime.input().touchCount(), 0);

    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    ASSERT_TRUE(pump());
    ASSERT_EQ(runtime.input().touchCount(), 1);
    EXPECT_EQ(runtime.input().getTouch(0).phase, TouchPhase::Began);
    // SDL counts y from the top and the input from the bottom: in a window 640 pixels high, 200
    // becomes 440.
    EXPECT_EQ(runtime.input().getTouch(0).position, glm::vec2(100, size.y - 200));
    mouse(SDL_MOUSEMOTION, 130, 200);
    ASSERT_TRUE(pump());
    EXPECT_EQ(runtime.input().getTouch(0).phase, TouchPhase::Moved);
    // The move from x = 100 to 130 gives 30; y stays the same, so flipping it adds nothing.
    EXPECT_EQ(runtime.input().getTouch(0).deltaPosition, glm::vec2(30, 0));
    mouse(SDL_MOUSEBUTTONUP, 130, 200);
    ASSERT_TRUE(pump());
    // A lifted touch is still listed for the frame in which it ends, so reading index 0 is valid
    // here.
    EXPECT_EQ(runtime.input().getTouch(0).phase, TouchPhase::Ended);
}

TEST_F(WindowEvents, RealTouchesAreTouchesOfTheirOwn) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window, with y from the top, so 0.25 down is
    // 0.75 up. These fractions are exact in binary, which lets the test compare floats with ==.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    ASSERT_TRUE(pump());
    ASSERT_EQ(runtime.input().touchCount(), 1);
    const glm::vec2 size(window->drawableSize());
    EXPECT_EQ(runtime.input().getTouch(0).position, glm::vec2(size.x * 0.5f, size.y * 0.75f));
    EXPECT_NE(runtime.input().getTouch(0).fingerId, 0) << "finger 0 is the mouse";
}

TEST_F(WindowEvents, MinimisingPausesAndFlushesTheStoreAndRestoringResumes) {
    store.setInt("Money", 42);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // No lifecycle watch exists in this fixture, so the pause and the write happen inside this
    // pump and not when the event is pushed.
    ASSERT_TRUE(pump());
    EXPECT_TRUE(runtime.paused());
    EXPECT_FALSE(store.dirty()) << "written when the app went away";
    // A second store opened on the same file shows that the value reached the disk.
    EXPECT_EQ(ProgressStore(progressFileIn(files.root() / "data")).getInt("Money"), 42);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(pump());
    EXPECT_FALSE(runtime.paused());
    // One entry for each change: neither the pause nor the resume was reported twice.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    // The runtime is running again at this point, so the pause checked below can come from this
    // event alone.
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    push(bg);
    ASSERT_TRUE(pump());
    EXPECT_TRUE(runtime.paused()) << "a phone sending the app to the background";
}

TEST_F(WindowEvents, ClosingTheWindowEndsTheLoop) {
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(pump());
}
