/*
 * Places each hazard on the truck's route once, at the start, as a distance, so that every later
 * check is a comparison of two numbers. Each frame watch picks the hazards to announce into
 * shown_, and show brings the panel and label in line with it. The list must stay sorted by
 * distance, because watch takes the first matches it meets.
 */
#include "HazardIcon.h"

#include <algorithm>

#include "camera/Camera.h"
#include "core/PlayerController.h"
#include "core/PathFollower.h"
#include "path/SplinePath.h"
#include "ui/Graphic.h"

namespace game {

namespace {
// The truck is through a hazard once its centre is this far past it: half
// the truck's length and half a crossing's width.
constexpr float kThrough = 10;
const std::string kSign = "\u26a0 ";
}  // namespace

void HazardIcon::start() {
    player_ = scene().findObjectOfType<PlayerController>();
    watched_.clear();
    const auto* follower = player_ ? player_->getComponent<PathFollower>() : nullptr;
    if (!follower || !follower->pathSource) return;
    for (HazardWarning* w : scene().objectsOfType<HazardWarning>(true)) {
        if (!w->hazard) continue;  // the level check names a warning without its hazard
        watched_.push_back({w, follower->pathSource->closestDistance(w->hazard->transform().position()), false});
    }
    // watch fills its slots in this order, so this sort is what puts the nearest hazard first.
    std::sort(watched_.begin(), watched_.end(), [](const Watched& a, const Watched& b) { return a.hazardAt < b.hazardAt; });
    show();
}

void HazardIcon::update() {
    using State = PlayerController::PlayerState;
    // Prepare counts too, so a sign already in view on the ready screen is announced before the
    // truck moves.
    const bool driving = player_ && (player_->playerstate == State::Playing || player_->playerstate == State::Prepare);
    const auto* follower = driving ? player_->getComponent<PathFollower>() : nullptr;
    const engine::Camera* camera = engine::Camera::main(scene());
    if (!follower || !camera) {
        shown_.fill(nullptr);
        show();
        return;
    }
    watch(follower->distance(), *camera);
}

void HazardIcon::watch(float truckDistance, const engine::Camera& camera) {
    shown_.fill(nullptr);
    size_t n = 0;
    for (Watched& w : watched_) {  // nearest first
        // A hazard at 200 stays listed up to a truck distance of 210 and is skipped beyond it.
        if (!w.warning || truckDistance > w.hazardAt + kThrough) continue;
        // Once set, seen stays set, so the hazard remains announced after its sign has slid out of
        // view. It is updated even when the slots are full.
        if (!w.seen) w.seen = warningInView(*w.warning, camera);
        if (w.seen && n < kShownAtOnce) shown_[n++] = w.warning.get();
    }
    show();
}

void HazardIcon::forget() {
    for (Watched& w : watched_) w.seen = false;
    shown_.fill(nullptr);
    show();
}

bool HazardIcon::shows(const HazardWarning& warning) const {
    return std::find(shown_.begin(), shown_.end(), &warning) != shown_.end();
}

float HazardIcon::hazardDistance(const HazardWarning& warning) const {
    for (const Watched& w : watched_)
        if (w.warning.get() == &warning) return w.hazardAt;
    return -1;
}

const std::string& HazardIcon::wordsFor(const HazardWarning& warning) const {
    if (warning.kind == "railway") return railwayText;
    if (warning.kind == "crossroad") return crossroadText;
    // Any kind other than the two above gets the crosswalk words.
    return crosswalkText;
}

// The label is rewritten only when what it shows changes.
void HazardIcon::show() {
    // watch packs shown_ from the front, so an empty first slot means nothing is announced, and
    // the loop below can stop at the first null.
    const bool any = shown_[0] != nullptr;
    if (panel && panel->activeSelf() != any) panel->setActive(any);
    if (!label || shown_ == drawn_) return;
    drawn_ = shown_;
    std::string words;
    for (const HazardWarning* w : shown_) {
        if (!w) break;
        if (!words.empty()) words += "  ";
        words += kSign + wordsFor(*w);
    }
    label->setText(std::move(words));
}

}  // namespace game
