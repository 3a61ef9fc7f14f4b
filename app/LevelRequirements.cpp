/*
 * Checks that a loaded level has the parts the game needs and that a run of it takes a fitting
 * time. levelRequirementErrors counts the single objects, looks over the truck and its companion,
 * and last compares the heights of the trigger volumes with the truck's controller.
 * levelTimeErrors judges a finished run by its seconds alone. Both return messages, and an empty
 * list means nothing was found wrong.
 */
#include "LevelRequirements.h"

#include <cstdio>

#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "core/Tags.h"
#include "driving/CameraSwitcher.h"
#include "driving/CarController.h"
#include "flow/GameManager.h"
#include "hazards/FinishCol.h"
#include "levels/LevelSpawner.h"
#include "levels/LoadScene.h"
#include "levels/NextLevelReaction.h"
#include "physics/CharacterController.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "scene/Scene.h"

namespace app {

namespace {

// The type cannot be deduced from the arguments, so callers name it; `what` is only the wording of
// the message. None and two are faults alike.
template <class T>
void exactlyOne(engine::Scene& scene, const char* what, std::vector<std::string>& errors) {
    const size_t n = scene.findObjectsOfType<T>().size();
    if (n != 1) errors.push_back("needs one " + std::string(what) + ", has " + std::to_string(n));
}

// Walks up the parents from the object itself, so the root counts as within itself.
bool within(const engine::GameObject& o, const engine::GameObject& root) {
    for (const engine::Transform* t = &o.transform(); t; t = t->parent())
        if (t == &root.transform()) return true;
    return false;
}

// The truck's controller rides above its body so the route's volumes meet the
// body alone; a volume tall enough to reach it would report the truck twice.
void volumesUnderTheController(engine::Scene& scene, engine::GameObject& truck, std::vector<std::string>& errors) {
    const auto* controller = truck.getComponentInChildren<engine::CharacterController>();
    // No message here: levelRequirementErrors already reports a missing controller.
    if (!controller) return;
    const engine::ColliderShape capsule = controller->shape();
    // The capsule's lowest point in world height: with the transform at 1, a centre at 2, a height
    // of 2 and a scale of 1, it is 1 + (2 - 1) = 2.
    const float bottom = controller->transform().position().y +
                         (capsule.center.y - capsule.height / 2) * controller->transform().lossyScale().y;
    for (const engine::BoxCollider* box : scene.findObjectsOfType<engine::BoxCollider>()) {
        // Solid boxes are passed over, and so are the truck's own triggers, which ride along with
        // it. The rest are compared by height alone, wherever they stand in the level.
        if (!box->isTrigger() || within(box->gameObject(), truck)) continue;
        const engine::Transform& t = box->transform();
        const float top = t.position().y + (box->center().y + box->size().y / 2) * t.lossyScale().y;
        // Touching counts as reaching: a top of 2.0 under a controller that starts at 2.0 is
        // already a fault.
        if (top >= bottom)
            errors.push_back("the trigger volume of '" + box->gameObject().name() + "' reaches " + std::to_string(top) +
                             " high, into the truck's character controller (from " + std::to_string(bottom) + " up)");
    }
}

}  // namespace

// Gathers the faults and does not stop at the first, so one check shows the whole list.
// runLevelCheck plays the level only if the list is empty.
std::vector<std::string> levelRequirementErrors(engine::Scene& scene) {
    std::vector<std::string> errors;
    const auto players = scene.findObjectsOfType<game::PlayerController>();
    // With no truck, or several, there is no telling which one to examine, so the count is the
    // only fault given and the checks of its parts are skipped.
    if (players.size() != 1) {
        errors.push_back("needs one truck with a PlayerController, has " + std::to_string(players.size()));
    } else {
        engine::GameObject& truck = players[0]->gameObject();
        const auto* follower = truck.getComponent<game::PathFollower>();
        if (!follower || !follower->pathSource) errors.push_back("the truck needs a PathFollower on a route");
        if (!truck.getComponent<game::CarController>()) errors.push_back("the truck needs a CarController");
        if (!truck.getComponent<game::NextLevelReaction>()) errors.push_back("the truck needs a NextLevelReaction");
        if (!truck.getComponent<engine::Rigidbody>()) errors.push_back("the truck needs a Rigidbody");
        if (!truck.getComponentInChildren<engine::CharacterController>()) errors.push_back("the truck needs a CharacterController");
        // One tagged collider among those found is enough; the others may carry different tags.
        bool tagged = false;
        for (const engine::Collider* c : truck.getComponentsInChildren<engine::Collider>())
            tagged = tagged || c->gameObject().compareTag(game::tags::Truck);
        if (!tagged) errors.push_back("the truck needs a collider tagged \"Truck\"");
    }
    exactlyOne<game::GameManager>(scene, "GameManager", errors);
    exactlyOne<game::ScoreManager>(scene, "ScoreManager", errors);
    exactlyOne<game::SoundManager>(scene, "SoundManager", errors);
    exactlyOne<game::LoadScene>(scene, "LoadScene", errors);
    exactlyOne<game::CameraSwitcher>(scene, "CameraSwitcher", errors);
    exactlyOne<game::LevelSpawner>(scene, "LevelSpawner", errors);
    exactlyOne<game::FinishCol>(scene, "finish line (FinishCol)", errors);

    const auto companions = scene.findGameObjectsWithTag(game::tags::FollowBox);
    if (companions.size() != 1) {
        errors.push_back("needs one companion tagged \"FollowBox\", has " + std::to_string(companions.size()));
    } else {
        // The companion follows its route with PathFollower2, a separate type from the truck's
        // PathFollower, and it too must have its path set.
        const auto* follower = companions[0]->getComponent<game::PathFollower2>();
        if (!follower || !follower->pathSource || !companions[0]->getComponent<game::FollowBox>())
            errors.push_back("the companion needs a FollowBox and a PathFollower2 on a route");
    }
    // Asked again because players[0] is the truck only when there is exactly one; with an empty
    // list the index would be out of range.
    if (players.size() == 1) volumesUnderTheController(scene, players[0]->gameObject(), errors);
    return errors;
}

std::vector<std::string> levelTimeErrors(int level, double seconds) {
    // A phone game's levels: the first three are learnt in under a minute, and none asks for more than two.
    constexpr int kFirstLevels = 3;
    constexpr double kFirstMin = 35, kFirstMax = 60, kMax = 120;
    // Level 3 must take 35 to 60 s, while level 4 may take anything up to 120 s, as its lower
    // limit is 0.
    const double low = level <= kFirstLevels ? kFirstMin : 0, high = level <= kFirstLevels ? kFirstMax : kMax;
    // Both ends are allowed, and the comparison uses the unrounded time: 60.0 s passes on level 1,
    // while 60.04 s fails although the message shows it as 60.0.
    if (seconds >= low && seconds <= high) return {};
    char line[160];
    std::snprintf(line, sizeof line, "a careful run takes %.1f s; level %d should take %.0f to %.0f s", seconds, level, low, high);
    return {line};
}

}  // namespace app
