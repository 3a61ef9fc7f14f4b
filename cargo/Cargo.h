#pragma once
// A loose cargo piece: once it touches the ground it counts off the run's
// cargo and goes.
#include <glm/glm.hpp>

#include "engine.h"
#include "physics/Collision.h"

namespace engine {
class Tween;
}

namespace game {

class PlayerController;

class Cargo : public engine::Component {
public:
    // Where the piece lands at the end of its jump onto the truck's mount or a
    // store shelf: the slot is fixed at the step that sent it, so a slow frame
    // that runs several steps before the landing moves no piece. Kept on the
    // piece, so the jump's callback names only the piece and fits in the
    // callback's own storage.
    struct Flight {
        engine::Ref<engine::GameObject> onto;
        glm::vec3 at{0};  // local position on `onto`
    };

    void start() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    // Lands `item` as `flight` says when `jump` completes. A piece keeps its
    // own flight, so the callback names only the piece; anything else (or a
    // piece already in flight) is named with its flight in the callback.
    static void landWhenDone(engine::Tween& jump, engine::GameObject& item, const Flight& flight);

private:
    static void landOn(engine::Transform& piece, const Flight& flight);
    void land();

    engine::Ref<PlayerController> player;
    Flight flight_;
    bool flying_ = false;
};

}  // namespace game
