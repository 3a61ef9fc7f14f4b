#include "Autopilot.h"

#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "core/SceneValues.h"
#include "flow/GameManager.h"
#include "levels/TaptoStart.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/IgnoreGameUI.h"
#include "ui/RectTransform.h"

namespace app {
namespace {

using game::PlayerController;
using State = PlayerController::PlayerState;

// A careful player taps a screen a moment after it appears, not on its first frame.
constexpr int kReactionFrames = 12;
// Speed readout margins under a radar's limit: lift above the first, hold again below the second.
// One throttle step adds 3.75 to the readout, and the frame the finger lifts may still add one,
// so lifting 12 under the limit stays under it.
constexpr float kLiftMargin = 12;
constexpr float kHoldMargin = 22;
// How far ahead a radar is watched: braking from top speed to under a limit takes about 10 units.
constexpr float kRadarLookAhead = 80;

}  // namespace

void Autopilot::press(engine::Input& input, glm::vec2 at) {
    if (down_) return;
    input.queue({engine::PointerEvent::Kind::Down, 0, at});
    down_ = true;
    position_ = at;
    heldFrames_ = 0;
}

void Autopilot::release(engine::Input& input) {
    if (!down_) return;
    input.queue({engine::PointerEvent::Kind::Up, 0, position_});
    down_ = false;
}

void Autopilot::tap(engine::Input& input, glm::vec2 at) {
    release(input);
    if (waitFrames_ > 0) return;
    press(input, at);
    liftNextFrame_ = true;
    waitFrames_ = kReactionFrames;
}

std::optional<glm::vec2> Autopilot::freePoint(engine::Scene& scene) const {
    const glm::vec2 screen = runtime_.input().screenSize();
    for (const glm::vec2 f : {glm::vec2(0.5f, 0.45f), glm::vec2(0.5f, 0.6f), glm::vec2(0.3f, 0.5f), glm::vec2(0.7f, 0.35f)}) {
        const glm::vec2 p = f * screen;
        if (!engine::isOverGameUI(scene, p)) return p;
    }
    return std::nullopt;
}

std::optional<glm::vec2> Autopilot::buttonFor(engine::Scene& scene, const char* action) const {
    for (engine::Button* b : scene.objectsOfType<engine::Button>()) {
        for (const auto& a : b->onClickActions) {
            if (!a.action || a.action->name != action || !b->interactable()) continue;
            if (auto* rect = b->getComponent<engine::RectTransform>()) return rect->screenRect().center();
        }
    }
    return std::nullopt;
}

bool Autopilot::shouldHold(const PlayerController& player) {
    const auto* follower = player.getComponent<game::PathFollower>();
    if (!follower || !follower->pathSource) return true;
    if (hazards_.mustBrake(*follower)) return false;
    const float readout = follower->speed * 5;
    bool near = false;
    float tightest = 1e9f;
    for (const game::RadarValue* radar : player.scene().objectsOfType<game::RadarValue>()) {
        const float ahead = follower->pathSource->closestDistance(radar->transform().position()) - follower->distance();
        if (ahead < -3 || ahead > kRadarLookAhead) continue;
        near = true;
        tightest = std::min(tightest, static_cast<float>(radar->Limit));
    }
    if (!near) {
        slowingForHazard_ = false;
        return true;
    }
    if (readout > tightest - kLiftMargin) slowingForHazard_ = true;
    if (readout < tightest - kHoldMargin) slowingForHazard_ = false;
    return !slowingForHazard_;
}

void Autopilot::feed(engine::Input& input, double now) {
    if (liftNextFrame_) {
        liftNextFrame_ = false;
        release(input);
        return;
    }
    if (waitFrames_ > 0) --waitFrames_;
    engine::Scene* scene = runtime_.activeScene();
    if (!scene) return;
    if (runtime_.scenes().activations() != sceneActivations_) {
        sceneActivations_ = runtime_.scenes().activations();
        finishChosen_ = false;
        slowingForHazard_ = false;
        cargo_ = {};
        waitFrames_ = kReactionFrames;
    }

    // The start scene: press the start button once the start screen shows.
    if (scene->findObjectOfType<game::TaptoStart>(true)) {
        if (auto at = buttonFor(*scene, "TapStart")) tap(input, *at);
        return;
    }

    const PlayerController* player = scene->findObjectOfType<PlayerController>();
    if (!player) return release(input);
    const game::GameManager* flow = game::GameManager::intance.get();
    if (down_) ++heldFrames_;

    // The finger stays off while the truck takes on or gives off its cargo.
    if (!reckless_ && (player->playerstate == State::Prepare || player->playerstate == State::Playing) &&
        cargo_.keepStill(*player, now))
        return release(input);
    switch (player->playerstate) {
        case State::Prepare:
            // A new touch starts the run; a finger kept down from before does not.
            if (down_ && heldFrames_ > 30) return release(input);
            if (!down_ && waitFrames_ == 0)
                if (auto at = freePoint(*scene)) press(input, *at);
            return;
        case State::Playing:
            if (reckless_ || shouldHold(*player)) {
                if (!down_)
                    if (auto at = freePoint(*scene)) press(input, *at);
            } else {
                release(input);
            }
            return;
        case State::Died:
            release(input);
            if (flow && shown(flow->gameOverUI)) tap(input, input.screenSize() * 0.5f);
            return;
        case State::Finish:
            release(input);
            if (!flow || finishChosen_ || !shown(flow->finishUI)) return;
            if (auto at = buttonFor(*scene, takeReward_ ? "RewardNextLevel" : "NextLevel")) {
                tap(input, *at);
                finishChosen_ = down_;
            }
            return;
        case State::Final:
            release(input);
            if (flow && shown(flow->finalUI)) tap(input, input.screenSize() * 0.5f);
            return;
        default: return release(input);
    }
}

}  // namespace app
