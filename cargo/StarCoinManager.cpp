#include "StarCoinManager.h"

#include "tween/Tweens.h"

namespace game {

void StarCoinManager::validate() const {
    if (!CoinPrefab) throw engine::FieldError("CoinPrefab", "the star template is missing");
    if (!target) throw engine::FieldError("target", "the star counter the stars fly to is missing");
    if (!m_parent) throw engine::FieldError("m_parent", "the rectangle the stars fly in is missing");
}

void StarCoinManager::start() {
    if (!cam) cam = engine::Camera::main(scene());
    startSequence(captureTarget());
}

// The interface is laid out at the end of the first frame, so the counter's
// place is read right after it. Later moves of the counter are not followed:
// the stars fly to where it stood then.
engine::Sequence StarCoinManager::captureTarget() {
    co_await engine::nextFrame();
    if (target) screenPos3D = {target->transform().position().x, target->transform().position().y, 0};
}

void StarCoinManager::StartCoinMove(glm::vec3 _intial, std::function<void()> onComplete) {
    if (!CoinPrefab || !m_parent) return;
    const bool overlay = !canvas || canvas->renderMode == engine::CanvasRenderMode::ScreenSpaceOverlay;
    glm::vec2 local{0};
    if (!engine::screenPointToLocalPointInRectangle(*m_parent, screenPos3D, overlay ? nullptr : cam.get(), local)) return;
    engine::GameObject* star = engine::instantiate(scene(), *CoinPrefab, _intial, glm::quat(1, 0, 0, 0));
    if (!star) return;
    star->transform().setParent(&m_parent->transform());
    const engine::Ref<engine::GameObject> starRef(star);
    engine::Tweens& lib = engine::tweens(*this);
    lib.moveLocal(star->transform(), {local.x, local.y, 0}, kFlightSeconds).onComplete([starRef, &lib, onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
        if (!starRef) return;
        lib.complete(starRef->transform());
        starRef->scene().destroy(*starRef);
    });
}

glm::vec3 StarCoinManager::ScreenToViewPort(glm::vec3 screenPosition, glm::vec2 screenSize) {
    return {screenPosition.x / screenSize.x, screenPosition.y / screenSize.y, 0};
}

}  // namespace game
