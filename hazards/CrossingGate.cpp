#include "CrossingGate.h"

#include <algorithm>
#include <cmath>

#include "anim/Animator.h"
#include "hazards/Train.h"
#include "physics/Collider.h"

namespace game {

namespace {
const std::string kLight = "isLight";
}  // namespace

// Each arm rests raised; the side it rises to is the side its arm reaches out on.
// A gate without its own train or lamps takes the crossing's (its parent's TrainPoint).
void CrossingGate::start() {
    if (const auto* point = transform().parent() ? transform().parent()->gameObject().getComponent<TrainPoint>() : nullptr) {
        if (!train) train = point->Train;
        if (lamps.empty()) lamps = point->RRSigns;
    }
    raisedSign_.clear();
    rest_.clear();
    for (const auto& b : barriers) {
        float sign = 1;
        if (b && b->childCount() > 0) sign = b->child(0)->localPosition().x < 0 ? -1.0f : 1.0f;
        raisedSign_.push_back(sign);
        rest_.push_back(b ? b->localRotation() : glm::quat(1, 0, 0, 0));
    }
    // The crossing's road is where the trigger's parent (the crossing) stands.
    const engine::Transform* crossing = transform().parent();
    crossingX_ = (crossing ? crossing : &transform())->position().x;
    place();
}

void CrossingGate::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag("FollowBox") || lowered_) return;
    lowered_ = true;
    raising_ = false;
    swingStart_ = -1;  // the swing starts with the frame
    for (const auto& lamp : lamps)
        if (auto* a = lamp ? lamp->getComponentInChildren<engine::Animator>() : nullptr) a->setBool(kLight, true);
}

bool CrossingGate::trainHasPassed() const {
    const auto* t = train ? train->getComponent<Train>() : nullptr;
    const auto* box = train ? train->getComponent<engine::BoxCollider>() : nullptr;
    if (!t || !box || !t->isAct) return false;
    // The train's box along world x, and the way it travels.
    const engine::Transform& tt = train->transform();
    const float half = box->size().x * 0.5f * std::abs(tt.lossyScale().x);
    const float centre = tt.transformPoint(box->center()).x;
    const bool eastward = t->direction > crossingX_;
    return eastward ? centre - half > crossingX_ + roadHalfWidth : centre + half < crossingX_ - roadHalfWidth;
}

// The swing is timed from its start, so the arms are down on the first frame 1.5 s after it at any frame rate.
void CrossingGate::update() {
    if (!lowered_) return;
    if (swingStart_ < 0) {
        swingStart_ = time().time();
        closedAtStart_ = closed_;
    }
    if (!raising_ && trainHasPassed()) {
        raising_ = true;
        swingStart_ = time().time();
        closedAtStart_ = closed_;
    }
    const float swung = static_cast<float>((time().time() - swingStart_) / kSwingSeconds);
    closed_ = raising_ ? std::max(0.0f, closedAtStart_ - swung) : std::min(1.0f, closedAtStart_ + swung);
    if (raising_ && closed_ == 0) lowered_ = raising_ = false;
    place();
}

void CrossingGate::place() {
    // Eased so the arm starts and stops gently.
    const float eased = closed_ * closed_ * (3 - 2 * closed_);
    for (size_t i = 0; i < barriers.size() && i < rest_.size(); ++i) {
        if (!barriers[i]) continue;
        const float angle = raisedSign_[i] * raisedAngle * (1 - eased);
        barriers[i]->setLocalRotation(rest_[i] * glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
    }
}

}  // namespace game
