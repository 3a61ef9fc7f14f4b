#pragma once
// Uniform whole numbers for game code, one fixed-seed source per scene, so a
// headless run repeats. Stands in until the engine's seeded source exists.
#include <random>

#include "engine.h"

namespace game {

class SceneRandom : public engine::SceneService {
public:
    explicit SceneRandom(engine::Scene&) {}
    std::mt19937 generator{12345u};
};

// A uniform draw from [lo, hi), for the scene of `c`.
inline int randomRange(const engine::Component& c, int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(c.scene().service<SceneRandom>().generator);
}

}  // namespace game
