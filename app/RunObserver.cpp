/*
 * Watches the game from outside and turns changes of scene and player state into trace lines and
 * run results. afterFrame() compares the current state with the last one it saw, so it has to run
 * after each frame to miss nothing. A run that ends in Died or Final is stored at once. One that
 * ends in Finish is held back until the scene changes, another run ends or finish() is called,
 * because its money can still change.
 */
#include "RunObserver.h"

#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "core/ProgressKeys.h"
#include "core/ScoreManager.h"
#include "ui/Button.h"

namespace app {

using game::PlayerController;
using State = PlayerController::PlayerState;

// The names stand in the order of the PlayerState values, so a change to that enum must be made
// here too. Anything outside 0 to 7 gives None.
std::string stateName(int state) {
    static const char* names[] = {"Prepare", "Playing", "Died", "PreFinish", "AfterFinish", "Finish", "Final", "Ads"};
    return state >= 0 && state < 8 ? names[state] : "None";
}

RunObserver::RunObserver(engine::Runtime& runtime, std::ostream* trace) : runtime_(runtime), trace_(trace) {}

void RunObserver::traceLine(nlohmann::json line) {
    if (!trace_) return;
    line["t"] = runtime_.time().time();
    *trace_ << line.dump() << "\n";
}

void RunObserver::watchButtons(engine::Scene& scene) {
    for (engine::Button* button : scene.findObjectsOfType<engine::Button>(true)) {
        // The listener can outlive its button, so it holds a Ref and tests it at the press.
        engine::Ref<engine::Button> ref = button;
        button->onClick.addListener([this, ref] {
            if (!ref) return;
            nlohmann::json line{{"event", "press"}, {"button", ref->gameObject().name()}};
            // With several named actions, the last one is reported.
            for (const auto& a : ref->onClickActions)
                if (a.action) line["action"] = a.action->name;
            traceLine(line);
        });
    }
}

void RunObserver::closePending() {
    if (!pending_) return;
    // Read now, not at the finish, so a reward paid in between is counted.
    pendingResult_.money = runtime_.store().getInt(game::keys::Money);
    results_.push_back(pendingResult_);
    pending_ = false;
}

void RunObserver::finish() { closePending(); }

void RunObserver::afterFrame() {
    engine::Scene* scene = runtime_.activeScene();
    if (!scene) return;
    // Compares a count of activations, not the scene itself, so reloading the same level counts as
    // a new scene.
    if (runtime_.scenes().activations() != sceneActivations_) {
        sceneActivations_ = runtime_.scenes().activations();
        closePending();  // the finish screen's choice has been paid by now
        // No state is -1, so the new scene's first state is reported even if it equals the old
        // one.
        lastState_ = -1;
        watchButtons(*scene);
        traceLine({{"event", "scene"}, {"scene", scene->buildIndex()}, {"sceneName", scene->name()}});
    }
    const PlayerController* player = scene->findObjectOfType<PlayerController>();
    if (!player) return;
    const int state = static_cast<int>(player->playerstate);
    if (state == lastState_) return;
    lastState_ = state;
    const int level = runtime_.store().getInt(game::keys::Level);
    // Where along its route the truck was, so a trace tells which hazard ended a run.
    const auto* follower = player->getComponent<game::PathFollower>();
    traceLine({{"event", "state"}, {"state", stateName(state)}, {"level", level}, {"distance", follower ? follower->distance() : 0.0f}});

    const State s = player->playerstate;
    if (s != State::Died && s != State::Finish && s != State::Final) return;
    // A finish still waiting is stored first, which keeps the results in the order of the runs.
    closePending();
    RunResult r;
    r.level = level;
    r.result = stateName(state);
    r.score = game::ScoreManager::intance ? game::ScoreManager::intance->score : 0;
    r.seconds = runtime_.time().time();
    if (s == State::Finish) {
        pendingResult_ = r;
        pending_ = true;
    } else {
        r.money = runtime_.store().getInt(game::keys::Money);
        results_.push_back(r);
    }
}

nlohmann::json RunObserver::liveFields() const {
    nlohmann::json j;
    engine::Scene* scene = runtime_.activeScene();
    // With no scene or no player the fields below fall back to None and zeros.
    const PlayerController* player = scene ? scene->findObjectOfType<PlayerController>() : nullptr;
    j["state"] = player ? stateName(static_cast<int>(player->playerstate)) : "None";
    j["score"] = game::ScoreManager::intance ? game::ScoreManager::intance->score : 0;
    j["cargoCount"] = player ? player->cargoCount : 0;
    const game::PathFollower* follower = player ? player->getComponent<game::PathFollower>() : nullptr;
    j["speed"] = follower ? follower->speed : 0.0f;
    j["distance"] = follower ? follower->distance() : 0.0f;  // along the route
    j["level"] = runtime_.store().getInt(game::keys::Level);
    return j;
}

}  // namespace app
