#include "UnLoadingArea.h"

#include <cmath>

#include "cargo/Cargo.h"
#include "cargo/CargoGrid.h"
#include "cargo/CargoPoint.h"
#include "cargo/StarCoinManager.h"
#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "core/Tags.h"
#include "presentation.h"
#include "tween/Tweens.h"

namespace game {

using State = PlayerController::PlayerState;

void UnLoadingArea::fields(engine::FieldList<UnLoadingArea>& f) {
    using U = UnLoadingArea;
    f("Cargos", &U::Cargos)("cargoPoint", &U::cargoPoint)("profitPoint", &U::profitPoint)("moneyPrefab", &U::moneyPrefab)(
        "starManager", &U::starManager);
}

void UnLoadingArea::start() {
    countC = 2;
    // The shelf gathers every piece unloaded as a child: room for them up front.
    if (cargoPoint) cargoPoint->transform().reserveChildren(cargoPoint->transform().childCount() + cargogrid::kShelfLastCount);
    // Room for the many short jumps of a level's areas, made before the first one.
    engine::tweens(*this).setCapacity(kTweenCapacity, kTweenCapacity);
}

void UnLoadingArea::update() {
    if (fark == 2) fark = 0;
}

bool UnLoadingArea::slotLeft() const { return countC < cargogrid::kShelfLastCount; }

void UnLoadingArea::onTriggerStay(engine::Collider& other) {
    if (!other.compareTag(tags::Truck)) return;
    if (!Cargos || Cargos->childCount() < 2) return;
    // Past the shelf's last slot nothing more comes off, so nothing holds the truck either.
    if (!slotLeft()) return;
    startSequence(wait01(&other.gameObject()));
    // The last piece is still in the air: nothing more to take until it lands.
    if (flying_.waiting(*Cargos) < 2) return;
    elapsed += time().deltaTime();
    if (elapsed < kStepSeconds) return;
    elapsed = std::fmod(elapsed, kStepSeconds);
    OutputTime();
    playSound(&SoundManager::audio6, kSoundVolume);
}

// The hold: the truck stands until the unloading is over and the player touches
// again. A run that has crashed or finished meanwhile is left as it is.
engine::Sequence UnLoadingArea::wait01(engine::Ref<engine::GameObject> truck) {
    co_await engine::seconds(kHoldSeconds);
    if (!truck) co_return;
    auto* player = truck->getComponent<PlayerController>();
    if (!player || (player->playerstate != State::Playing && player->playerstate != State::Prepare)) co_return;
    player->playerstate = State::Prepare;
    if (auto* follower = truck->getComponent<PathFollower>()) follower->speed = 0;
}

void UnLoadingArea::OutputTime() {
    if (!Cargos || !slotLeft()) return;
    // A piece in flight is never picked again; the mount's first child never leaves.
    if (flying_.waiting(*Cargos) < 2) return;
    engine::GameObject& item = *flying_.lastWaiting(*Cargos);
    ++countC;
    if (!ScoreManager::intance) return;
    ScoreManager::intance->score += kScorePerItem;
    const engine::Camera* camera = engine::Camera::main(scene());
    if (!camera || !starManager) return;
    const engine::Ref<UnLoadingArea> self(this);
    starManager->StartCoinMove(camera->worldToScreenPoint(item.transform().position()), [self] {
        if (self) self->starArrived();
    });
    const auto slot = cargogrid::shelfSlot(countC);
    if (!slot || !cargoPoint) return;
    auto* shelf = cargoPoint->getComponent<StoreCargos>();
    auto* mount = Cargos->gameObject().getComponent<CargoPoint>();
    if (!shelf || !mount) return;
    // The offset cycles 1, 2, 1, 2 with the steps; the frame hook's reset of 2
    // is made here too, so a frame of several steps keeps the cycle.
    fark = (fark == 2 ? 0 : fark) + 1;
    ++shelf->itemHoldingNo;
    --mount->itemHoldingNo;
    // Off the truck: a crash from here on does not spill it.
    item.setTag(tags::Untagged);
    engine::Tween jump = engine::tweens(*this).jump(item.transform(), cargoPoint->transform().position(), slot->jumpPower, 1, kJumpSeconds);
    flying_.add(item);
    // The second item of a band lands at offset 0, as the frame hook's reset before its landing gives.
    Cargo::landWhenDone(jump, item, {cargoPoint, cargogrid::shelfLanding(*slot, fark == 2 ? 0 : fark)});
}

void UnLoadingArea::starArrived() {
    if (!starManager || !starManager->StarImgAnim) return;
    starManager->StarImgAnim->setBool("isAddScore", true);
    startSequence(wait());
}

engine::Sequence UnLoadingArea::wait() {
    co_await engine::seconds(kStarPulseSeconds);
    if (starManager && starManager->StarImgAnim) starManager->StarImgAnim->setBool("isAddScore", false);
}

}  // namespace game
