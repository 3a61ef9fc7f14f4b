#include "Train.h"

#include "anim/Animator.h"
#include "core/SoundManager.h"
#include "core/Tags.h"
#include "physics/Collider.h"
#include "tween/Tweens.h"

namespace game {

namespace {
constexpr float kBellVolume = 0.7f;
const std::string kLight = "isLight";
}  // namespace

// A new tween starts every travelling frame and each lives 20 s: room for all of them up front,
// so the trip does not grow the tween pool frame by frame.
void Train::start() {
    engine::Tweens& lib = engine::tweens(*this);
    const size_t perTrip = static_cast<size_t>(kTravelSeconds * 60) + 60;
    if (lib.capacity() < lib.liveCount() + perTrip) lib.setCapacity(lib.capacity() + perTrip);
}

// The overlapping tweens of one coordinate: the newest writes last, so the
// train keeps easing towards its target and stays there.
void Train::update() {
    if (!isAct) return;
    engine::tweens(*this).moveX(transform(), direction, kTravelSeconds);
}

void TrainAlert::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag(tags::FollowBox)) return;
    playSound(&SoundManager::audio1, kBellVolume);
}

void TrainPoint::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag(tags::Truck)) return;
    auto* train = Train ? Train->getComponent<game::Train>() : nullptr;
    if (!train) return;  // the level check names a missing train
    train->isAct = true;
    for (size_t i = 0; i < kSigns && i < RRSigns.size(); ++i)
        if (auto* sign = RRSigns[i] ? RRSigns[i]->getComponentInChildren<engine::Animator>() : nullptr)
            sign->setBool(kLight, true);
}

}  // namespace game
