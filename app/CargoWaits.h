#pragma once
// When a careful player keeps the finger off for the cargo: standing in a
// loading area until its stock is used up, and standing in an unloading area
// until the stack is down to its last piece (and the area has let go).
namespace game {
class PlayerController;
}

namespace app {

class CargoWaits {
public:
    // True while the truck should stand still for its cargo.
    bool keepStill(const game::PlayerController& player, double now);

private:
    bool sawStack_ = false;   // this visit to an unloading area found a stack to take off
    double unloadedAt_ = -1;  // when that stack got down to its last piece
};

}  // namespace app
