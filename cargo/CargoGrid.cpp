#include "CargoGrid.h"

namespace game::cargogrid {

namespace {
constexpr float kTruckColumn = 1.5f, kTruckRow = 3, kTruckLayer = 1.5f;
constexpr float kShelfLayer = 0.75f, kShelfRow = 1.5f;
}  // namespace

std::optional<Slot> truckSlot(int stockCount) {
    if (stockCount < 1 || stockCount > kTruckSlots) return std::nullopt;
    Slot s;
    s.band = (kTruckSlots - stockCount) / 2;
    s.layer = s.band / 3;
    // The two bottom layers share the lowest arc; above them the arc grows with the layer.
    s.jumpPower = s.layer < 2 ? 1.5f : static_cast<float>(s.layer);
    return s;
}

glm::vec3 truckLanding(const Slot& slot, int itemHoldingNo) {
    return {kTruckColumn * static_cast<float>(itemHoldingNo) - kTruckRow * static_cast<float>(slot.band),
            kTruckLayer * static_cast<float>(slot.layer), -kTruckRow * static_cast<float>(slot.band % 3)};
}

std::optional<Slot> shelfSlot(int countC) {
    if (countC < kShelfFirstCount || countC > kShelfLastCount) return std::nullopt;
    Slot s;
    s.band = (countC - 1) / 2;
    s.layer = (s.band - 1) / 3;
    // The first items jump highest; the arc shrinks as the pile grows, down to 1.5.
    s.jumpPower = s.layer <= 13 ? 11.25f - 0.75f * static_cast<float>(s.layer) : 1.5f;
    return s;
}

glm::vec3 shelfLanding(const Slot& slot, float fark) {
    const int row = (slot.band - 1) % 3;  // first, second, third band of the layer
    return {0 - fark, kShelfLayer * static_cast<float>(slot.layer), -kShelfRow * static_cast<float>(2 - row)};
}

}  // namespace game::cargogrid
