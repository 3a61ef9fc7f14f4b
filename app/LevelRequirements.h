#pragma once
// What every level scene must provide for the game's parts to find each
// other: one truck with its components, the five singletons and the level
// spawner, the companion on its route, and one finish line.
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace app {

// One message per missing or doubled part; empty when the level has them all.
std::vector<std::string> levelRequirementErrors(engine::Scene& scene);

}  // namespace app
