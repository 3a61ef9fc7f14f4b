/*
 * Registers itself with SDL for as long as the object lives and turns four app notices into calls
 * on the runtime, each made under the lock that the main loop shares. Any other event falls
 * through without taking the lock.
 */
#include "window/LifecycleWatch.h"

#include <SDL.h>

#include "log/Log.h"
#include "scene/Runtime.h"

namespace engine {

LifecycleWatch::LifecycleWatch(Runtime& runtime) : runtime_(runtime) { SDL_AddEventWatch(&LifecycleWatch::onEvent, this); }

// SDL finds the watch to remove by its function and pointer together, so both must match what the
// constructor added.
LifecycleWatch::~LifecycleWatch() { SDL_DelEventWatch(&LifecycleWatch::onEvent, this); }

int LifecycleWatch::onEvent(void* self, SDL_Event* event) {
    static_cast<LifecycleWatch*>(self)->handle(*event);
    return 0;  // the return value of a watch is ignored; the event stays queued
}

void LifecycleWatch::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND: {
            std::lock_guard lock(lock_);
            runtime_.setPaused(true);  // pause hooks, then the progress is written
            break;
        }
        case SDL_APP_TERMINATING: {
            std::lock_guard lock(lock_);
            // A flush that fails is only logged; the notice is not held up or repeated.
            if (!runtime_.store().flush()) spdlog::error("the progress could not be saved before the app was closed");
            break;
        }
        case SDL_APP_LOWMEMORY: {
            std::lock_guard lock(lock_);
            runtime_.loader().forgetPrefabs();
            spdlog::info("low memory: dropped the loaded templates");
            break;
        }
        case SDL_APP_DIDENTERFOREGROUND: {
            std::lock_guard lock(lock_);
            runtime_.setPaused(false);
            break;
        }
        default: break;
    }
}

}  // namespace engine
