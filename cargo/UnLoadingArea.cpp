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
    if (!Cargos || Cargos->childCount() < 2 || !slotLeft()) return;
    engine::GameObject& item = Cargos->child(Cargos->childCount() - 1)->gameObject();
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
    fark += 1;
    ++shelf->itemHoldingNo;
    --mount->itemHoldingNo;
    // Off the truck: a crash from here on does not spill it.
    item.setTag(tags::Untagged);
    engine::Tween jump = engine::tweens(*this).jump(item.transform(), cargoPoint->transform().position(), slot->jumpPower, 1, kJumpSeconds);
    Cargo::landWhenDone(jump, item, {cargoPoint, *slot, self, true});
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
