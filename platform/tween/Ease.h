#pragma once
// Easing curves: progress 0 … 1 in, eased progress out (0 at 0, 1 at 1).
namespace engine {

enum class Ease : unsigned char { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine };

// The sine curves, out of line (they call the maths library anyway).
float easeSine(Ease curve, float t);

// Inline: every running tween eases every frame.
inline float ease(Ease curve, float t) {
    switch (curve) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            const float u = 1.0f - t;
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine:
        case Ease::OutSine:
        case Ease::InOutSine: return easeSine(curve, t);
    }
    return t;
}

}  // namespace engine
