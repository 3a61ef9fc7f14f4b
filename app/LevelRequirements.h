#pragma once
// What every level scene must provide for the game's parts to find each
// other: one truck with its components, the five singletons and the level
// spawner, the companion on its route, and one finish line; and how long a
// careful run of each level may take.
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace app {

// One message per missing or doubled part; empty when the level has them all.
std::vector<std::string> levelRequirementErrors(engine::Scene& scene);

// The ladder of level lengths, as a careful player plays them: the first
// levels take 35 to 60 s, none more than 120 s. Empty when `seconds` (from
// the level's load to its finish) fits level `level`.
std::vector<std::string> levelTimeErrors(int level, double seconds);

}  // namespace app
