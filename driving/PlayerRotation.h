#pragma once
// The character on foot: while the run is Playing it walks where the
// on-screen stick points, at one speed, turning to face the way it goes. The
// stick is hidden in Prepare and shown in Playing.
#include "engine.h"

namespace engine {
class Animator;
class CharacterController;
}  // namespace engine

namespace game {

class DynamicStick;
class PlayerController;

class PlayerRotation : public engine::Component {
public:
    engine::Ref<PlayerController> player;
    engine::Ref<DynamicStick> joyStick;
    engine::Ref<engine::CharacterController> controller;
    float speed = 1;
    engine::Ref<engine::Animator> anim;
    engine::LayerMask whatIsPlatform{0xffffffffu};  // set in the editor; no behaviour reads it

    void start() override;
    void update() override;

    static void fields(engine::FieldList<PlayerRotation>& f);
};

// The rotation that looks along a horizontal direction, the world's up kept up.
glm::quat lookAlong(glm::vec3 direction);

}  // namespace game
