/*
 * Each StartCoinMove call makes its own coin and its own sequence, so flights can overlap and
 * share only the speed. The end point is computed once at launch, so a camera or target that moves
 * later does not bend the path.
 */
#include "CoinsManager.h"

#include <algorithm>

namespace game {

namespace {
constexpr float kTargetScreenOffset = 20;  // pixels right of and above the target
constexpr float kTargetDepth = 10;         // in front of the camera, beyond the target's z
}  // namespace

void CoinsManager::start() {
    if (!cam) cam = engine::Camera::main(scene());
}

void CoinsManager::StartCoinMove(glm::vec3 _intial, std::function<void()> onComplete) {
    if (!target || !cam || !CoinPrefab) return;
    const glm::vec3 t = target->position();
    const glm::vec3 end = cam->screenToWorldPoint({t.x + kTargetScreenOffset, t.y + kTargetScreenOffset, t.z + kTargetDepth});
    engine::GameObject* coin = engine::instantiate(scene(), *CoinPrefab, std::nullopt, std::nullopt, &transform());
    if (!coin) return;
    startSequence(MoveCoin(coin, _intial, end, std::move(onComplete)));
}

engine::Sequence CoinsManager::MoveCoin(engine::Ref<engine::GameObject> coin, glm::vec3 from, glm::vec3 to,
                                        std::function<void()> onComplete) {
    float fraction = 0;
    for (;;) {
        fraction += speed * time().deltaTime();
        // The last step may overshoot: 0.9 + 0.2 gives 1.1, clamped to 1 so the coin stops exactly
        // at the end.
        if (coin) coin->transform().setPosition(glm::mix(from, to, std::clamp(fraction, 0.0f, 1.0f)));
        co_await engine::nextFrame();
        // Tested after the wait, so the coin stands at the end for a frame before onComplete runs.
        if (fraction >= 1) {
            if (onComplete) onComplete();
            if (coin) scene().destroy(*coin);
            co_return;
        }
    }
}

}  // namespace game
