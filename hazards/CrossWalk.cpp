#include "CrossWalk.h"

#include "anim/Animator.h"
#include "core/ProgressKeys.h"
#include "core/Tags.h"
#include "hazards/Human.h"
#include "physics/Collider.h"

namespace game {

namespace {
constexpr std::array<float, CrossWalkBase::kSlots> kDelays{1.0f, 1.2f, 1.6f, 1.8f};
const std::array<std::string, CrossWalkBase::kSlots> kCrossWalkKeys{keys::isAct01, keys::isAct02, keys::isAct03, keys::isAct04};
const std::array<std::string, CrossWalkBase::kSlots> kCrossWalk2Keys{keys::isAct05, keys::isAct06, keys::isAct07, keys::isAct08};
const std::string kWalk = "isWalk";
}  // namespace

void CrossWalkCol::onTriggerEnter(engine::Collider& other) {
    if (other.compareTag(tags::Truck)) isAct = true;
}

const std::array<std::string, CrossWalkBase::kSlots>& CrossWalk::keys() const { return kCrossWalkKeys; }
const std::array<std::string, CrossWalkBase::kSlots>& CrossWalk2::keys() const { return kCrossWalk2Keys; }

// A key left at 1 by an earlier run would hold its pedestrian back.
void CrossWalkBase::start() {
    for (const std::string& key : keys()) store().setInt(key, 0);
}

bool CrossWalkBase::armed() const {
    const auto* col = crossWalkCol ? crossWalkCol->getComponent<CrossWalkCol>() : nullptr;
    return col && col->isAct;
}

// Once armed, four new steps every frame: each slot's pedestrian is set
// walking by the first step that completes after its key was freed.
void CrossWalkBase::update() {
    if (!armed()) return;
    startSequence(man01());
    startSequence(man02());
    startSequence(man03());
    startSequence(man04());
}

engine::Sequence CrossWalkBase::man01() { return pedestrianStep(0, kDelays[0]); }
engine::Sequence CrossWalkBase::man02() { return pedestrianStep(1, kDelays[1]); }
engine::Sequence CrossWalkBase::man03() { return pedestrianStep(2, kDelays[2]); }
engine::Sequence CrossWalkBase::man04() { return pedestrianStep(3, kDelays[3]); }

engine::Sequence CrossWalkBase::pedestrianStep(int slot, float delay) {
    co_await engine::seconds(delay);
    if (static_cast<size_t>(slot) >= Humans.size()) co_return;  // a short list: the level check names it
    engine::GameObject* pedestrian = Humans[static_cast<size_t>(slot)].get();
    if (!pedestrian) co_return;
    // A pedestrian who has crossed is inactive: no animator is found, nothing is written.
    auto* animator = pedestrian->getComponentInChildren<engine::Animator>();
    if (!animator) co_return;
    animator->setBool(kWalk, true);
    const std::string& key = keys()[static_cast<size_t>(slot)];
    if (store().getInt(key) != 0) co_return;
    auto* human = pedestrian->getComponent<Human>();
    if (!human) co_return;
    human->isAction = true;
    store().setInt(key, 1);
}

void CrossWalkEnd::onTriggerEnter(engine::Collider& other) {
    if (other.compareTag(tags::Human)) other.gameObject().setActive(false);
}

void CrossWalkExit::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag(tags::Truck)) return;
    for (const std::string& key : kCrossWalkKeys) store().setInt(key, 0);
    // Only a CrossWalk's pedestrians: an exit pointing elsewhere ends here (the level check names it).
    auto* crossWalk = CrossWalk ? CrossWalk->getComponent<game::CrossWalk>() : nullptr;
    if (!crossWalk) return;
    for (const auto& entry : crossWalk->Humans)
        if (auto* human = entry ? entry->getComponent<Human>() : nullptr) human->isAction = false;
}

}  // namespace game
