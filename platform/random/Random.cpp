/*
 * Draws integers and floats from one PCG32 state, so the order of calls decides which number each
 * gets.
 */
#include "random/Random.h"

namespace engine {

void Random::reseed(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for a full period: seed 5 gives 11.
    increment_ = (seed << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

uint32_t Random::next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask avoids an undefined shift by 32 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps every value equally likely (no modulo bias).
    const uint32_t limit = static_cast<uint32_t>(-span) % span;
    // For span 10, limit is 6, so draws 0 to 5 are repeated.
    uint32_t r = next();
    while (r < limit) r = next();
    return static_cast<int>(static_cast<int64_t>(min) + r % span);
}

float Random::value() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

float Random::range(float min, float max) {
    // Dividing by 2^24 − 1 lets the top draw reach t = 1.
    const float t = static_cast<float>(next() >> 8) * (1.0f / 16777215.0f);
    return min + (max - min) * t;
}

}  // namespace engine
