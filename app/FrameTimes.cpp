/*
 * Reserves the samples' memory before stamping the wall clock's start.
 */
#include "FrameTimes.h"

namespace app {

void FrameTimes::start(size_t frames) {
    ms_.reserve(frames);
    wallStart_ = Clock::now();
}

}  // namespace app
