#pragma once
// An upright capsule that moves only when told to: `move(offset)` sweeps it
// through the world and slides it along whatever solid collider it meets. It
// applies no gravity, is never a trigger, and triggers see it as they see a
// kinematic body.
#include <glm/glm.hpp>

#include "physics/Collider.h"

namespace engine {

class CharacterController : public CapsuleCollider {
public:
    enum Flags : int { None = 0, Sides = 1 << 0, Above = 1 << 1, Below = 1 << 2 };

    // Moves by `offset` (world units), sliding along what it hits. Returns
    // the Flags of the sides that touched something.
    int move(glm::vec3 offset);

    bool isGrounded() const { return (lastFlags_ & Below) != 0; }
    int collisionFlags() const { return lastFlags_; }
    glm::vec3 velocity() const { return velocity_; }

    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float w) { skinWidth_ = w; }

    ColliderShape shape() const override;
    static void fields(FieldList<CharacterController>& f);

private:
    float skinWidth_ = 0.02f;
    int lastFlags_ = None;
    glm::vec3 velocity_{0.0f};
};

}  // namespace engine
