#pragma once
// A loose cargo piece: once it touches the ground it counts off the run's
// cargo and goes.
#include "cargo/CargoGrid.h"
#include "engine.h"
#include "physics/Collision.h"

namespace game {

class PlayerController;
class UnLoadingArea;

class Cargo : public engine::Component {
public:
    // Where the piece lands at the end of its jump onto the truck's mount or a
    // store shelf. Kept on the piece, so the jump's callback names only the
    // piece and fits in the callback's own storage.
    struct Flight {
        engine::Ref<engine::GameObject> onto;
        cargogrid::Slot slot;
        engine::Ref<UnLoadingArea> unloader;  // a shelf landing reads its alternating offset
        bool toShelf = false;
    };

    void start() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    // Takes the flight unless one is under way (then the caller keeps its own).
    bool beginFlight(const Flight& flight);
    // The jump's end: the piece joins what it flew onto.
    void land();

private:
    engine::Ref<PlayerController> player;
    Flight flight_;
    bool flying_ = false;
};

}  // namespace game
