#include "RouteProgress.h"

#include <algorithm>

#include "core/PathFollower.h"

namespace game {

void RouteProgress::start() {
    if (!bar) bar = getComponent<engine::Slider>();
    if (!follower) follower = scene().findObjectOfType<PathFollower>();
}

// The route and the finish line are placed once the scene has started, so the
// two ends are measured on the first frame that has both.
bool RouteProgress::measure() {
    if (measured_) return true;
    if (!follower || !follower->pathSource) return false;
    engine::SplinePath& route = *follower->pathSource;
    startDistance_ = follower->distance();
    const engine::GameObject* finish = finishName.empty() ? nullptr : scene().find(finishName);
    finishDistance_ = finish ? route.closestDistance(finish->transform().position()) : route.length();
    measured_ = true;
    return true;
}

void RouteProgress::update() {
    if (!measure()) return;
    const float span = finishDistance_ - startDistance_;
    const float now = span > 0 ? std::clamp((follower->distance() - startDistance_) / span, 0.0f, 1.0f) : 1.0f;
    if (now == progress_ && bar && bar->value() == now) return;
    progress_ = now;
    if (bar) bar->setValue(now);
}

}  // namespace game
