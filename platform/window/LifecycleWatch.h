#pragma once
// The app's lifecycle as a phone delivers it: SDL calls an event watch the
// moment the system sends the notice, on whichever thread sends it, and the
// app may be suspended as soon as that call returns. So the watch does the
// work itself rather than leaving it to the event loop:
//   - going to the background pauses the game and writes the progress;
//   - terminating writes the progress;
//   - low memory drops the loaded templates (the next copy reads them again);
//   - coming back resumes (the window loop takes its next frame as a fresh
//     start, so the time away is not caught up in a burst of steps).
//
// The main loop holds `runtimeLock` while it touches the runtime; the watch
// takes it before it does, so its work never runs in the middle of a frame.
// It is recursive because on a desktop SDL calls the watch from inside the
// main loop's own event pump.
#include <mutex>

union SDL_Event;

namespace engine {

class Runtime;

class LifecycleWatch {
public:
    explicit LifecycleWatch(Runtime& runtime);
    ~LifecycleWatch();
    LifecycleWatch(const LifecycleWatch&) = delete;
    LifecycleWatch& operator=(const LifecycleWatch&) = delete;

    std::recursive_mutex& runtimeLock() { return lock_; }

private:
    static int onEvent(void* self, SDL_Event* event);
    void handle(const SDL_Event& event);

    Runtime& runtime_;
    std::recursive_mutex lock_;
};

}  // namespace engine
