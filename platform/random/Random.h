#pragma once
// The random numbers game code draws: one source per scene, seeded from the
// runtime's seed (`--seed N`, fixed by default), so a headless run with the
// same seed and the same touches plays the same game. The generator (PCG32)
// and the range mapping are our own, so the numbers do not depend on the
// standard library a platform ships.
#include <cstdint>

namespace engine {

class Random {
public:
    static constexpr uint64_t kDefaultSeed = 20240611;

    explicit Random(uint64_t seed = kDefaultSeed) { reseed(seed); }
    void reseed(uint64_t seed);

    // A uniform integer in the half-open range [min, max); min when the range is empty.
    int range(int min, int max);
    // A uniform float in [min, max].
    float range(float min, float max);
    // A uniform float in [0, 1).
    float value();
    uint32_t next();

private:
    uint64_t state_ = 0;
    uint64_t increment_ = 0;
};

}  // namespace engine
