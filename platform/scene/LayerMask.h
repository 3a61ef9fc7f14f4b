#pragma once
// A set of object layers, one bit per layer (0 … 31), as queries take it. A
// type of its own, not a bare integer, so that a component field declared as
// a layer mask is read from a scene file as one.
#include <cstdint>

namespace engine {

struct LayerMask {
    uint32_t bits = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t b) : bits(b) {}
    constexpr operator uint32_t() const { return bits; }
    constexpr bool contains(int layer) const { return (bits >> (static_cast<unsigned>(layer) & 31u)) & 1u; }
};

}  // namespace engine
