#pragma once
// The platform's dynamic stick with what the game adds: its deflection as a
// horizontal unit direction `move` for the character on foot, and the
// character's walk and carry animation flags.
#include "engine.h"
#include "ui/OnScreenStick.h"

namespace game {

class PlayerController;
class PlayerRotation;

class DynamicStick : public engine::OnScreenStick {
public:
    glm::vec3 move{0};

    void start() override;
    void onDrag(const engine::PointerEventData& e) override;
    void onPointerUp(const engine::PointerEventData& e) override;

    static void fields(engine::FieldList<DynamicStick>& f) {
        f("move", &DynamicStick::move);
        stickFields(f);
    }

private:
    engine::Ref<PlayerController> player;
    engine::Ref<PlayerRotation> pRotatin;
};

// The unit direction (x, 0, y) of a stick input; zero for no input.
glm::vec3 stickDirection(glm::vec2 input);

}  // namespace game
