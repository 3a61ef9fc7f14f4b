#pragma once
// Whether this build starts threads. The browser build has no shared memory
// (the page then needs no cross-origin isolation), so its background work
// runs on the main thread: a task starts when its result is first asked for,
// a write happens where it is asked for. Nothing ever waits on a thread that
// cannot start.
#include <future>

namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kStartsThreads = false;
#else
inline constexpr bool kStartsThreads = true;
#endif

// How background work is launched with std::async.
inline constexpr std::launch kBackground = kStartsThreads ? std::launch::async : std::launch::deferred;

}  // namespace engine
