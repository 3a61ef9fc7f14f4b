#pragma once
// Easing curves: progress 0 … 1 in, eased progress out (0 at 0, 1 at 1).
namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine };

float ease(Ease curve, float t);

}  // namespace engine
