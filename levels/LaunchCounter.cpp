/*
 * Counts launches in the store while isRated is 0, and grants the starting values when the count
 * is 1.
 */
#include "LaunchCounter.h"

#include "core/ProgressKeys.h"

namespace game {

void LaunchCounter::start() {
    if (store().getInt(keys::isRated) != 0) return;
    launchCount = store().getInt(keys::TimesLaunched, 0) + 1;
    store().setInt(keys::TimesLaunched, launchCount);
    spdlog::info("Review launched {} times", launchCount);
    // The new count is already stored, so the next launch reads 1, gets 2 and grants nothing.
    if (launchCount == 1) RequestReviews();
}

void LaunchCounter::RequestReviews() { startSequence(grantFirstLaunch()); }

engine::Sequence LaunchCounter::grantFirstLaunch() {
    store().setInt(keys::Money, 1200);
    store().setInt(keys::NewTruck01, 1000);
    store().setInt(keys::NewTruck02, 1000);
    store().setInt(keys::NewTruck03, 1000);
    co_await engine::nextFrame();
}

}  // namespace game
