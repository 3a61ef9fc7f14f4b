/*
 * Heating and cooling share one index and one progress value. ease() moves the colour and _changer
 * by the same share, and once it reports true, update() resets the progress and steps the index,
 * held within the ramp.
 */
#include "ColorLerp.h"

#include <algorithm>

namespace game {

namespace {
constexpr float kStepAt = 0.9f;
}

void ColorLerp::start() { _meshRenderer = gameObject().getComponentInChildren<engine::MeshRenderer>(); }

bool ColorLerp::ease(float k) {
    k = std::clamp(k, 0.0f, 1.0f);
    if (engine::MeshRenderer* r = _meshRenderer.get()) {
        // An index the ramp does not hold reads its nearest end.
        const int last = static_cast<int>(_colors.size()) - 1;
        const engine::Color target = _colors[static_cast<size_t>(std::clamp(_index, 0, last))];
        r->setColor(glm::mix(r->color(), target, k));
    }
    // This nears 1 without having to reach it, hence the 0.9 threshold: with k = 0.1 it is passed
    // on the 22nd call.
    _changer = glm::mix(_changer, 1.0f, k);
    return _changer > kStepAt;
}

void ColorLerp::update() {
    if (_colors.empty()) return;  // nothing to ease towards
    const float dt = time().deltaTime();
    const int last = static_cast<int>(_colors.size()) - 1;
    if (isHeat && ease(_lerpTime * dt)) {
        _changer = 0;
        _index = std::min(_index + 1, last);
    }
    if (isCool && ease(coolingRate() * dt)) {
        _changer = 0;
        _index = std::max(_index - 1, 0);
    }
}

}  // namespace game
