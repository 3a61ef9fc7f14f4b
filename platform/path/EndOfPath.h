#pragma once
// What a distance beyond a path's ends means. The distance is divided by the
// path's length and the fraction mapped before sampling:
//   Loop    wraps into 0 … 1 (a negative fraction is first raised by whole laps)
//   Reverse runs back and forth between 0 and 1
//   Stop    clamps to 0 … 1
#include <algorithm>
#include <cmath>

namespace engine {

enum class EndOfPath { Loop = 0, Reverse = 1, Stop = 2 };

inline float mapFraction(float t, EndOfPath mode) {
    switch (mode) {
        case EndOfPath::Loop:
            if (t < 0) t += std::ceil(-t);
            return t - std::floor(t);
        case EndOfPath::Reverse: {
            const float r = std::fmod(std::abs(t), 2.0f);
            return r > 1.0f ? 2.0f - r : r;
        }
        case EndOfPath::Stop: return std::clamp(t, 0.0f, 1.0f);
    }
    return t;
}

}  // namespace engine
