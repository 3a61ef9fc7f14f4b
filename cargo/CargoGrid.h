#pragma once
// Where cargo lands: the grid on the truck's mount (16 layers of 2 x 3 items,
// addressed by how many items the stock still holds) and the grid on a store
// shelf (addressed by the unloading area's step counter). Both the areas and
// the level check use these, so a level is judged by the rule the game plays.
#include <glm/glm.hpp>

#include <optional>

namespace game::cargogrid {

constexpr int kTruckSlots = 96;  // 16 layers of three bands of two
constexpr int kShelfFirstCount = 3, kShelfLastCount = 98;

struct Slot {
    int band = 0;   // two items side by side
    int layer = 0;  // three bands one behind the other
    float jumpPower = 0;
};

// The truck's slot for the item picked while the stock holds `stockCount`
// items (the item included); none above 96 (or for an empty stock).
std::optional<Slot> truckSlot(int stockCount);
// The item's place on the mount, given the mount's counter after the step's
// increment (at a normal frame rate the counter the landing would find).
glm::vec3 truckLanding(const Slot& slot, int itemHoldingNo);

// The shelf's slot for the unloading step whose counter, after its increment,
// is `countC`; none outside 3 … 98.
std::optional<Slot> shelfSlot(int countC);
// The item's place on the shelf, given the alternating offset the landing
// takes: 1 for the first item of a band, 0 for the second.
glm::vec3 shelfLanding(const Slot& slot, float fark);

}  // namespace game::cargogrid
