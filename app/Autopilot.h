#pragma once
// Plays the game as a careful player would, through real touches: taps the
// start button, holds to drive, lifts the finger where a hazard ahead asks
// for it (a radar whose limit the current speed would break, a pedestrian, a
// crossing vehicle or a train it would meet), presses the
// finish screen's continue button (or the tripled reward) on its rectangle,
// and taps to retry after a crash or to replay the last level.
#include <glm/vec2.hpp>

#include <optional>

#include "CargoWaits.h"
#include "HazardWatch.h"
#include "engine.h"

namespace game {
class PlayerController;
}

namespace app {

class Autopilot {
public:
    // `reckless`: hold the finger down the whole run, whatever is ahead.
    Autopilot(engine::Runtime& runtime, bool takeReward, bool reckless = false)
        : runtime_(runtime), takeReward_(takeReward), reckless_(reckless) {}

    // The input source: queues this frame's touch events.
    void feed(engine::Input& input, double now);

private:
    void press(engine::Input& input, glm::vec2 at);
    void release(engine::Input& input);
    void tap(engine::Input& input, glm::vec2 at);
    // Holding is safe unless a hazard ahead needs the truck slower than it is.
    bool shouldHold(const game::PlayerController& player);
    // A screen point over no interface element that would block the start touch.
    std::optional<glm::vec2> freePoint(engine::Scene& scene) const;
    // The centre of an active button bound to the named action, if there is one.
    std::optional<glm::vec2> buttonFor(engine::Scene& scene, const char* action) const;
    bool shown(const engine::Ref<engine::GameObject>& screen) const { return screen && screen->activeInHierarchy(); }

    engine::Runtime& runtime_;
    bool takeReward_;
    bool reckless_;
    bool down_ = false;
    bool liftNextFrame_ = false;
    glm::vec2 position_{0};
    int heldFrames_ = 0;
    int waitFrames_ = 0;             // frames to wait before the next tap
    uint64_t sceneActivations_ = 0;  // resets the per-scene memory below
    bool finishChosen_ = false;
    bool slowingForHazard_ = false;
    CargoWaits cargo_;
    HazardWatch hazards_;
};

}  // namespace app
