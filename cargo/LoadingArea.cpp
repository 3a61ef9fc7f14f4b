#include "LoadingArea.h"

#include <cmath>
#include <string>

#include "cargo/Cargo.h"
#include "cargo/CargoGrid.h"
#include "cargo/CargoPoint.h"
#include "core/PlayerController.h"
#include "core/SoundManager.h"
#include "core/Tags.h"
#include "physics/Rigidbody.h"
#include "tween/Tweens.h"

namespace game {

using State = PlayerController::PlayerState;

void LoadingArea::validate() const {
    if (!Cargos) throw engine::FieldError("Cargos", "a loading area needs its stock");
    if (!cargoPoint) throw engine::FieldError("cargoPoint", "a loading area needs the truck's cargo mount");
    const size_t stock = Cargos->childCount();
    if (stock > cargogrid::kTruckSlots)
        throw engine::FieldError("Cargos", "a stock of " + std::to_string(stock) + " is more than the " +
                                               std::to_string(cargogrid::kTruckSlots) + " slots of the truck's grid, so it would never load");
}

void LoadingArea::start() {
    // The mount gathers a whole grid of pieces as children: room for them up front.
    if (cargoPoint) cargoPoint->transform().reserveChildren(cargoPoint->transform().childCount() + cargogrid::kTruckSlots);
}

void LoadingArea::freezeStack(bool frozen) {
    if (!StackBalance) return;
    if (auto* body = StackBalance->getComponent<engine::Rigidbody>()) body->setKinematic(frozen);
}

void LoadingArea::onTriggerStay(engine::Collider& other) {
    if (!other.compareTag(tags::Truck)) return;
    freezeStack(true);
    if (!Cargos) return;
    if (Cargos->childCount() == 0) {
        // An empty area lets the run go on, but never revives one that has ended.
        auto* player = other.gameObject().getComponent<PlayerController>();
        if (player && (player->playerstate == State::Prepare || player->playerstate == State::Playing))
            player->playerstate = State::Playing;
        return;
    }
    // The last pieces are still in the air: the stock is used up once they land.
    if (flying_.waiting(*Cargos) == 0) return;
    elapsed += time().deltaTime();
    if (elapsed < kStepSeconds) return;
    elapsed = std::fmod(elapsed, kStepSeconds);
    OutputTime();
    playSound(&SoundManager::audio5, kSoundVolume);
}

void LoadingArea::OutputTime() {
    if (!Cargos) return;
    // A piece in flight is never picked again; the stock counts only those still waiting.
    engine::GameObject* item = flying_.lastWaiting(*Cargos);
    if (!item) return;
    item->setTag(kOnTruckTag);
    const auto slot = cargogrid::truckSlot(static_cast<int>(flying_.waiting(*Cargos)));
    if (!slot || !cargoPoint) return;
    auto* counter = cargoPoint->getComponent<CargoPoint>();
    if (!counter) return;
    ++counter->itemHoldingNo;
    // The item stays in the stock during its flight; it joins the mount when it lands, in the slot of this step.
    engine::Tween jump = engine::tweens(*this).jump(item->transform(), cargoPoint->transform().position(), slot->jumpPower, 1, kJumpSeconds);
    flying_.add(*item);
    Cargo::landWhenDone(jump, *item, {cargoPoint, cargogrid::truckLanding(*slot, counter->itemHoldingNo)});
}

void LoadingArea::onTriggerExit(engine::Collider& other) {
    if (other.compareTag(tags::Truck)) freezeStack(false);
}

}  // namespace game
