#pragma once
// Object layers as the physics queries see them: 32 layers, a mask is one
// bit per layer. Layer 2 holds objects that ray casts on the default layers
// skip (sensors a designer wants hidden from rays).
#include <cstdint>

#include "scene/LayerMask.h"

namespace engine {

constexpr int kLayerCount = 32;
constexpr int kIgnoreRaycastLayer = 2;
constexpr LayerMask kAllLayers = 0xffffffffu;
constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

constexpr LayerMask layerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

// Whether queries report trigger colliders.
enum class QueryTriggers { Collide, Ignore };

}  // namespace engine
