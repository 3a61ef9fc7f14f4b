#include "CoinsManagerFinish.h"

#include "core/ProgressKeys.h"
#include "core/SoundManager.h"

namespace game {

void CoinsManagerFinish::start() {
    if (!cam) cam = engine::Camera::main(scene());
}

// `_intial` is the position of the element the caller hides; the coin keeps
// its template's own place on this object.
void CoinsManagerFinish::StartCoinMove(glm::vec3, std::function<void()> onComplete) {
    startCount(CoinPrefab, Get300, kPlain, std::move(onComplete));
}

void CoinsManagerFinish::StartCoinMoveRewarded(glm::vec3, std::function<void()> onComplete) {
    startCount(CoinPrefab2, ScoreTxt, kTripled, std::move(onComplete));
}

void CoinsManagerFinish::startCount(const engine::PrefabRef& coinTemplate, const engine::Ref<engine::GameObject>& hide,
                                    CountStyle style, std::function<void()> onComplete) {
    if (!coinTemplate || !hide) return;
    engine::GameObject* coin = engine::instantiate(scene(), *coinTemplate, std::nullopt, std::nullopt, &transform());
    if (!coin) return;
    hide->setActive(false);
    startSequence(waitVacc(coin, std::move(onComplete), style));
}

// Each tick moves one step; the tick that leaves less than a step also moves
// the remainder (negative when the key held 30 to 49 or 30 to 99, taking back
// the overshoot), so the whole key lands in the total.
engine::Sequence CoinsManagerFinish::waitVacc(engine::Ref<engine::GameObject> coin, std::function<void()> onComplete,
                                              CountStyle style) {
    const auto coinAnimator = [&coin]() -> engine::Animator* {
        return coin ? coin->getComponentInChildren<engine::Animator>(true) : nullptr;
    };
    for (;;) {
        if (store().getInt(style.key) < kStopBelow) {
            if (onComplete) onComplete();
            if (auto* a = coinAnimator()) a->setBool(style.coinBool, false);
            if (coin) scene().destroy(*coin);
            co_return;
        }
        store().setInt(style.key, store().getInt(style.key) - style.step);
        store().setInt(keys::TotalScore, store().getInt(keys::TotalScore) + style.step);
        if (auto* a = coinAnimator()) a->setBool(style.coinBool, true);
        if (store().getInt(style.key) < style.step) {
            store().setInt(keys::TotalScore, store().getInt(keys::TotalScore) + store().getInt(style.key));
            store().setInt(style.key, 0);
        }
        playSound(&SoundManager::audio2, kCoinVolume);
        co_await engine::seconds(kTickSeconds);
    }
}

}  // namespace game
