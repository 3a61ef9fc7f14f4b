#pragma once
// The level rule for cargo: following the truck's route, every loading area's
// stock must fit the truck's grid (at most 96 items) and the mount's counter
// as it stands when the truck gets there (96 minus the stock), or its pieces
// never load or land off the truck. Unloading areas take the stack down to
// the mount's first child, store exits empty the counter.
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace game {

// One message per fault, naming the object; empty when the level's cargo fits.
std::vector<std::string> cargoStockErrors(engine::Scene& scene);

}  // namespace game
