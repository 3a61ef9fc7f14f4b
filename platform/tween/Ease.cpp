/*
 * Computes the sine curves for ease() and hands any other curve back to it, so the two functions
 * never call each other endlessly.
 */
#include "tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

float easeSine(Ease curve, float t) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (curve) {
        case Ease::InSine: return 1.0f - std::cos(t * pi / 2.0f);
        case Ease::OutSine: return std::sin(t * pi / 2.0f);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * pi));
        default: return ease(curve, t);
    }
}

}  // namespace engine
