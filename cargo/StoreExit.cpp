/*
 * A truck touching the trigger zeroes the mount's counter, then tries the sound, whose lock is a
 * key in store(), and last switches on the fountain; an early return skips all that follows it.
 */
#include "StoreExit.h"

#include "cargo/CargoPoint.h"
#include "core/SoundManager.h"
#include "core/Tags.h"

namespace game {

void StoreExit::start() {
    if (particle) particle->stop();
}

void StoreExit::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag(tags::Truck)) return;
    if (!cargosPoint) return;
    if (auto* counter = cargosPoint->getComponent<CargoPoint>()) counter->itemHoldingNo = 0;
    else return;
    if (store().getInt(kSoundLock) == 0) {
        // When the sound does not play, the lock stays open and the fountain is not switched on.
        if (!playSound(&SoundManager::audio7, kSoundVolume)) return;
        store().setInt(kSoundLock, 1);
    }
    // Every pass releases the lock a second later, whether or not it played.
    startSequence(breakeSoundagain());
    if (moneyFountain) moneyFountain->setActive(true);
}

engine::Sequence StoreExit::breakeSoundagain() {
    co_await engine::seconds(kSoundLockSeconds);
    store().setInt(kSoundLock, 0);
}

}  // namespace game
