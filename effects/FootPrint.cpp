#include "FootPrint.h"

namespace game {

namespace {
// Game time is a sum of float frame steps: a decal whose age lands on its
// lifetime must not count as past it because of the last bit of rounding.
constexpr float kTimeSlack = 1e-5f;
}  // namespace

void FootPrint::start() {
    OrigSize = transform().localScale();
    born_ = false;
}

void FootPrint::update() {
    // Birth is stamped on the first frame hook: a first-frame hook that runs
    // inside a physics step sees the physics clock, which lags the frame's.
    if (!born_) {
        mark = static_cast<float>(time().time());
        born_ = true;
        return;
    }
    const float age = static_cast<float>(time().time()) - mark;
    if (age == 0) return;
    // A lifetime of nothing has no fraction left: the decal is gone at once.
    const float left = Lifetime > 0 ? (Lifetime - age) / Lifetime : 0.0f;
    transform().setLocalScale({OrigSize.x, left * OrigSize.y, OrigSize.z});
    if (age > Lifetime + kTimeSlack) scene().destroy(gameObject());
}

}  // namespace game
