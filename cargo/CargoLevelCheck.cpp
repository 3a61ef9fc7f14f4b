/*
 * Plays a level's cargo stops through on paper and returns a message for each setup that would
 * keep cargo from loading or landing in its slot. The areas are ordered by their distance along
 * the truck's route, then walked once with two running numbers: the mount's slot counter and the
 * pieces aboard. Each stop is judged by the numbers the earlier stops left, so the order matters.
 * The scene itself is only read.
 */
#include "CargoLevelCheck.h"

#include <algorithm>

#include "cargo/CargoGrid.h"
#include "cargo/CargoPoint.h"
#include "cargo/LoadingArea.h"
#include "cargo/StoreExit.h"
#include "cargo/UnLoadingArea.h"
#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "scene/Scene.h"

namespace game {

namespace {

// An area met on the route, at its distance from the start.
struct Stop {
    float distance;
    const LoadingArea* loading = nullptr;
    const UnLoadingArea* unloading = nullptr;
    const StoreExit* exit = nullptr;
    // Exactly one of the three pointers is set for a stop; with the first two null it must be the
    // exit.
    const std::string& name() const {
        const engine::Component* c = loading ? static_cast<const engine::Component*>(loading)
                                             : unloading ? static_cast<const engine::Component*>(unloading) : exit;
        return c->gameObject().name();
    }
};

std::string quoted(const std::string& name) { return "'" + name + "'"; }

}  // namespace

std::vector<std::string> cargoStockErrors(engine::Scene& scene) {
    std::vector<std::string> errors;
    const auto loading = scene.findObjectsOfType<LoadingArea>(true);
    const auto unloading = scene.findObjectsOfType<UnLoadingArea>(true);
    const auto exits = scene.findObjectsOfType<StoreExit>(true);
    if (loading.empty() && unloading.empty() && exits.empty()) return errors;

    PlayerController* player = scene.findObjectOfType<PlayerController>(true);
    auto* follower = player ? player->getComponent<PathFollower>() : nullptr;
    // Without a mount and a route no stop can be placed or counted, so this error ends the check
    // at once.
    if (!player || !player->CargoPoint || !follower || !follower->pathSource) {
        errors.push_back("the level has cargo areas but no truck with a cargo mount on a route");
        return errors;
    }
    engine::GameObject& mount = *player->CargoPoint;
    auto* counter = mount.getComponent<CargoPoint>();
    if (!counter) {
        errors.push_back("the truck's cargo mount " + quoted(mount.name()) + " has no CargoPoint");
        return errors;
    }
    engine::SplinePath& route = *follower->pathSource;
    std::vector<Stop> stops;
    for (const LoadingArea* a : loading) stops.push_back({route.closestDistance(a->transform().position()), a});
    for (const UnLoadingArea* a : unloading) stops.push_back({route.closestDistance(a->transform().position()), nullptr, a});
    for (const StoreExit* a : exits) stops.push_back({route.closestDistance(a->transform().position()), nullptr, nullptr, a});
    // Stable, so stops at equal distances keep the order they were added in: loading, unloading,
    // exit.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.distance < b.distance; });

    int slotCounter = counter->itemHoldingNo;
    // The cast to int comes before the subtraction, so a mount with no children gives -1 and then
    // 0.
    int onTruck = std::max(0, static_cast<int>(mount.transform().childCount()) - 1);  // the first child stays
    for (const Stop& stop : stops) {
        const std::string where = quoted(stop.name());
        if (stop.loading) {
            // A stop that is wired wrongly is reported and skipped, leaving both numbers as they
            // were for the next one.
            if (!stop.loading->Cargos || stop.loading->cargoPoint != &mount) {
                errors.push_back("loading area " + where + ": needs its stock (Cargos) and the truck's mount as cargoPoint");
                continue;
            }
            const int stock = static_cast<int>(stop.loading->Cargos->childCount());
            if (stock > cargogrid::kTruckSlots) {
                errors.push_back("loading area " + where + ": a stock of " + std::to_string(stock) + " is more than the " +
                                 std::to_string(cargogrid::kTruckSlots) + " slots of the truck's grid, so it never loads");
                continue;
            }
            // The grid picks the band from the stock but the column from the counter, so the two
            // must agree. A stock of 42 has band (96 - 42) / 2 = 27 and needs the counter at 54:
            // the first piece lands at x = 1.5 * 55 - 3 * 27 = 1.5. From a counter of 0 it would
            // land at -79.5.
            if (stock > 0 && slotCounter != cargogrid::kTruckSlots - stock) {
                errors.push_back("loading area " + where + ": a stock of " + std::to_string(stock) +
                                 " lands off the truck: the mount's counter is " + std::to_string(slotCounter) +
                                 " when the truck gets there, and the stock needs it at " +
                                 std::to_string(cargogrid::kTruckSlots - stock));
            }
            // Counted even after a mismatch, so later stops are judged as if this stock had been
            // loaded.
            slotCounter += stock;
            onTruck += stock;
        } else if (stop.unloading) {
            if (stop.unloading->Cargos != &mount.transform() || !stop.unloading->cargoPoint ||
                !stop.unloading->cargoPoint->getComponent<StoreCargos>()) {
                errors.push_back("unloading area " + where + ": needs the truck's mount as Cargos and a shelf with StoreCargos as cargoPoint");
                continue;
            }
            // The shelf takes step counts 3 to 98, which is 96 pieces; with 100 aboard, 4 stay on
            // the truck.
            const int moved = std::min(onTruck, cargogrid::kShelfLastCount - 2);
            slotCounter -= moved;
            onTruck -= moved;
        } else {
            if (stop.exit->cargosPoint != &mount) {
                errors.push_back("store exit " + where + ": needs the truck's mount as cargosPoint");
                continue;
            }
            // An exit resets the slot counter but not the pieces aboard. A loading area straight
            // after it therefore fits only a full stock of 96, or an empty one.
            slotCounter = 0;
        }
    }
    return errors;
}

}  // namespace game
