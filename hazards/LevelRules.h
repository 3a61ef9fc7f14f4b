#pragma once
// The hazards' rules for a level, beyond what the scene loader checks: the
// references the hooks rely on (a full list of pedestrians, an exit that
// points at a CrossWalk, a train and two signs, four vehicle templates, three
// way points), a despawn trigger at the end of every spawner's path, so
// traffic never grows without bound, and a warning sign for every crosswalk,
// cross street and railway crossing. One message per fault, naming the object.
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace game {

std::vector<std::string> hazardLevelProblems(engine::Scene& scene);

}  // namespace game
