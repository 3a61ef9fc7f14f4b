#pragma once
// A simple stick of the game's own: the pad appears where the finger goes
// down, the handle (this object, a child of the pad) follows the finger
// within half the pad's width, and the given object's animator walks while
// the stick is dragged. Nothing reads its direction.
#include "engine.h"
#include "ui/PointerEvents.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace engine

namespace game {

class JoyStick : public engine::Component,
                 public engine::PointerDownHandler,
                 public engine::DragHandler,
                 public engine::PointerUpHandler {
public:
    engine::Ref<engine::RectTransform> pad;
    glm::vec3 move{0};
    engine::Ref<engine::GameObject> player;

    void start() override;
    void onPointerDown(const engine::PointerEventData& e) override;
    void onDrag(const engine::PointerEventData& e) override;
    void onPointerUp(const engine::PointerEventData& e) override;

    static void fields(engine::FieldList<JoyStick>& f) {
        f("pad", &JoyStick::pad)("move", &JoyStick::move)("player", &JoyStick::player);
    }

private:
    glm::vec2 padPoint(glm::vec2 screenPoint) const;
    void setWalking(bool walking) const;

    engine::Ref<engine::RectTransform> baseRect;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Canvas> canvas;
};

}  // namespace game
