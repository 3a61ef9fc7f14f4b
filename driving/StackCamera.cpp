/*
 * Turns two shares, load and bend, into a virtual camera's follow and look-at offsets. start()
 * saves the camera's own offsets as the empty framing and jumps straight to the current shares;
 * update() eases towards new ones, and both finish in frame(). As frame() overwrites the camera's
 * offsets, they must be saved before its first call.
 */
#include "StackCamera.h"

#include <algorithm>
#include <cmath>

namespace game {

void StackCamera::start() {
    vcam_ = getComponent<engine::VirtualCamera>();
    brain_ = scene().findObjectOfType<engine::CameraBrain>();
    if (!vcam_) return;
    emptyFollowOffset_ = vcam_->followOffset;
    emptyLookAt_ = vcam_->lookAtOffset;  // the truck starts facing along the world's axes
    shown_ = loadNow();  // a level that starts loaded is framed from its first frame
    bend_ = bendNow();
    frame();
}

// The bed is taken off the count: 49 children with a fullLoad of 96 give 48 / 96 = 0.5. A mount
// with no children gives -1, clamped to 0.
float StackCamera::loadNow() const {
    if (!stack || fullLoad <= 0) return 0;
    const float pieces = static_cast<float>(stack->childCount()) - 1;
    return std::clamp(pieces / static_cast<float>(fullLoad), 0.0f, 1.0f);
}

// How far the road `seeAhead` on turns from the truck's heading, as a share of `bendTurn`.
float StackCamera::bendNow() const {
    const engine::Transform* truck = vcam_ ? vcam_->lookAt.get() : nullptr;
    if (!truck || !route || !route->pathSource || bendTurn <= 0) return 0;
    const glm::vec3 far = route->pathSource->pointAtDistance(route->distance() + seeAhead, engine::EndOfPath::Stop) - truck->position();
    const glm::vec3 forward = truck->forward();
    const float along = glm::dot(glm::vec2(far.x, far.z), glm::vec2(forward.x, forward.z));
    // The absolute value makes left and right bends count alike. With along and across both 10 the
    // turn is 45 degrees, 0.9 of a bendTurn of 50.
    const float across = std::abs(glm::dot(glm::vec2(far.x, far.z), glm::vec2(forward.z, -forward.x)));
    const float turn = glm::degrees(std::atan2(across, along));
    return std::clamp(turn / bendTurn, 0.0f, 1.0f);
}

void StackCamera::update() {
    if (!vcam_) return;
    const float wanted = loadNow();
    const float dt = time().deltaTime();
    // With no brain, or no live camera yet, this view counts as live and keeps its look ahead.
    const float live = !brain_ || !brain_->liveCamera() || brain_->liveCamera() == vcam_.get() ? 1.0f : 0.0f;
    // The exponential makes the easing independent of frame rate: after settleSeconds, 1 - e^-3,
    // about 95% of a change, is done.
    const float k = settleSeconds > 0 ? 1.0f - std::exp(-3.0f * dt / settleSeconds) : 1.0f;
    shown_ += (wanted - shown_) * k;
    ahead_ += (live - ahead_) * k;
    bend_ += (bendNow() - bend_) * k;
    frame();
}

void StackCamera::frame() {
    if (!vcam_) return;
    vcam_->followOffset = glm::mix(emptyFollowOffset_, fullFollowOffset, shown_) + bendPullBack * bend_;
    // The view's look-at offset is in the world's axes, from the truck.
    const glm::vec3 look = glm::mix(emptyLookAt_, fullLookAt, shown_);
    const float ahead = glm::mix(look.z, bendLookAhead, bend_) * ahead_;
    const engine::Transform* truck = vcam_->lookAt.get();
    if (truck && route && route->pathSource) {
        const glm::vec3 onRoad = route->pathSource->pointAtDistance(route->distance() + ahead, engine::EndOfPath::Stop);
        // look.y is added to the road point's height; look.x plays no part while there is a route.
        vcam_->lookAtOffset = onRoad - truck->position() + glm::vec3(0, look.y, 0);
        return;
    }
    const glm::vec3 local{look.x * ahead_, look.y, ahead};
    vcam_->lookAtOffset = truck ? truck->rotation() * local : local;
}

}  // namespace game
