/*
 * Brings up a pad where the pointer goes down, moves this object within the pad's reach during a
 * drag and hides the pad on release. The drag also leaves a unit direction in move and switches
 * the walk animation, and the release clears both. Without a canvas or a pad, pointer events do
 * nothing.
 */
#include "JoyStick.h"

#include "DynamicStick.h"
#include "anim/Animator.h"
#include "camera/Camera.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace game {

void JoyStick::start() {
    baseRect = getComponent<engine::RectTransform>();
    canvas = gameObject().getComponentInParent<engine::Canvas>();
    if (!canvas) spdlog::error("The Joystick is not placed inside a canvas");
}

glm::vec2 JoyStick::padPoint(glm::vec2 screenPoint) const {
    glm::vec2 local;
    if (!baseRect || !pad || !engine::screenPointToLocalPointInRectangle(*baseRect, screenPoint, cam.get(), local)) return {0, 0};
    const glm::vec2 size = baseRect->size();
    // Converts from the base's pivot to the pad's anchor: with size (200, 100), pivot 0.5 and
    // anchor 0, local (10, 20) becomes (110, 70).
    return local - pad->anchorMax * size + baseRect->pivot * size;
}

void JoyStick::setWalking(bool walking) const {
    if (!player) return;
    if (auto* anim = player->getComponentInChildren<engine::Animator>()) anim->setBool("isWalk", walking);
}

void JoyStick::onPointerDown(const engine::PointerEventData& e) {
    if (!canvas || !pad) return;  // outside a canvas the stick is not usable
    pad->anchoredPosition = padPoint(e.position);
    pad->gameObject().setActive(true);
}

void JoyStick::onDrag(const engine::PointerEventData& e) {
    if (!canvas || !pad) return;
    cam = nullptr;
    if (canvas->renderMode == engine::CanvasRenderMode::ScreenSpaceCamera) cam = canvas->worldCamera;
    glm::vec2 offset = e.position - glm::vec2(pad->transform().position());
    const float reach = pad->width() * 0.5f;
    // The direction is kept and only the length is cut: with a reach of 50, (60, 80) becomes (30,
    // 40).
    if (glm::length(offset) > reach) offset = glm::normalize(offset) * reach;
    transform().setLocalPosition({offset, 0});
    move = stickDirection(offset);
    setWalking(true);
}

void JoyStick::onPointerUp(const engine::PointerEventData&) {
    if (!canvas || !pad) return;
    transform().setLocalPosition(glm::vec3(0));
    move = glm::vec3(0);
    setWalking(false);
    pad->gameObject().setActive(false);
}

}  // namespace game
