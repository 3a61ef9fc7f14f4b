/*
 * Measures how many seconds before a hazard the warning icon first shows it. The hazards and their
 * distances are collected first, then a few simulated taps start play. For each screen shape the
 * truck is then placed along its route step by step, the camera is updated and the icon is asked
 * which warnings it shows. The worst shape's lead is kept for each hazard. Only the taps run whole
 * game frames; the drive itself updates just the truck, the camera and the icon.
 */
#include "WarningLeads.h"

#include <algorithm>
#include <limits>

#include "camera/Camera.h"
#include "camera/VirtualCamera.h"
#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "driving/CarController.h"
#include "flow/HazardIcon.h"
#include "hazards/HazardWarning.h"
#include "input/Input.h"
#include "path/SplinePath.h"
#include "physics/Collider.h"
#include "scene/Runtime.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"

namespace app {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kTopSpeed = game::CarController::kDriveMax / game::CarController::kSpeedDivisor;
// The truck meets a crossing this far before its centre line: half a cross street's width, the widest.
constexpr float kCrossingHalfWidth = 4;
// Frames the chase camera gets to settle behind the standing truck before the drive.
constexpr int kSettleFrames = 60;

// How far the truck's body reaches ahead of its centre.
float frontReach(const game::PlayerController& truck) {
    // The first solid box tagged Truck decides; without one the centre counts as the front.
    for (const engine::BoxCollider* box : truck.gameObject().getComponentsInChildren<engine::BoxCollider>())
        if (box->compareTag("Truck") && !box->isTrigger()) return box->center().z + box->size().z * 0.5f * box->transform().lossyScale().z;
    return 0;
}

// The first touch of a player: the start screen goes and the play screen, with its interface, shows.
void startTheRun(engine::Runtime& runtime, const game::PlayerController& truck) {
    engine::Input& input = runtime.input();
    engine::Scene& scene = *runtime.activeScene();
    // Screen fractions tried in turn, because the interface may cover some of them. Press and
    // release get a frame each, so the game sees them as separate events, and the first tap that
    // brings the truck to Playing ends the search.
    for (const glm::vec2 f : {glm::vec2(0.5f, 0.45f), glm::vec2(0.5f, 0.6f), glm::vec2(0.3f, 0.5f)}) {
        const glm::vec2 at = f * input.screenSize();
        if (engine::isOverGameUI(scene, at)) continue;
        input.queue({engine::PointerEvent::Kind::Down, 0, at});
        runtime.frame(kFrame);
        input.queue({engine::PointerEvent::Kind::Up, 0, at});
        runtime.frame(kFrame);
        if (truck.playerstate == game::PlayerController::PlayerState::Playing) return;
    }
}

}  // namespace

std::vector<WarningLead> warningLeads(engine::Runtime& runtime) {
    engine::Scene* scene = runtime.activeScene();
    auto* truck = scene ? scene->findObjectOfType<game::PlayerController>() : nullptr;
    auto* follower = truck ? truck->getComponent<game::PathFollower>() : nullptr;
    auto* icon = scene ? scene->findObjectOfType<game::HazardIcon>(true) : nullptr;
    // A missing scene or truck leaves `follower` null, so this one test covers them too. The icon
    // may be missing: the survey still runs, but every lead comes out as -1.
    if (!follower || !follower->pathSource) return {};
    engine::SplinePath& route = *follower->pathSource;

    std::vector<WarningLead> leads;
    std::vector<const game::HazardWarning*> warnings;
    for (const game::HazardWarning* w : scene->objectsOfType<game::HazardWarning>(true)) {
        if (!w->hazard) continue;
        // Filled in step with `leads`, so index i means the same hazard in both.
        warnings.push_back(w);
        const float at = icon ? icon->hazardDistance(*w) : route.closestDistance(w->hazard->transform().position());
        // Infinity lets the first shape's lead, whatever it is, replace it.
        leads.push_back({w->hazard->name(), w->kind, at, std::numeric_limits<double>::infinity(), ""});
    }
    // Returns before any tap, so a level without warnings is left as it was.
    if (leads.empty()) return leads;
    startTheRun(runtime, *truck);
    // The drive is the survey's own: the truck is placed on its route each frame, nothing else runs.
    follower->setEnabled(false);
    const float front = frontReach(*truck);
    float last = 0;
    // The drive need go no further than the farthest hazard.
    for (const WarningLead& l : leads) last = std::max(last, l.distance);

    engine::Input& input = runtime.input();
    const glm::vec2 screen = input.screenSize();
    for (const auto& shape : kSurveyShapes) {
        input.setScreenSize({static_cast<float>(shape[0]), static_cast<float>(shape[1])});
        engine::layoutCanvases(*scene);
        if (icon) icon->forget();
        // -1 means not seen yet; real distances start at 0, so the two cannot be confused.
        std::vector<float> seenAt(leads.size(), -1);
        for (int step = -kSettleFrames; ; ++step) {
            // Negative steps hold the truck at the start while the camera settles; after that each
            // step advances one sixtieth of a second at top speed.
            const float s = std::max(0, step) * kTopSpeed * kFrame;
            if (s > last) break;
            truck->transform().setPosition(route.pointAtDistance(s, engine::EndOfPath::Stop));
            truck->transform().setRotation(route.rotationAtDistance(s, engine::EndOfPath::Stop));
            // The truck must be placed first, since the camera follows it, and the icon then
            // judges the view from this step's camera.
            engine::updateCameraBrains(*scene, kFrame);
            const engine::Camera* camera = engine::Camera::main(*scene);
            if (!icon || !camera || step < 0) continue;
            icon->watch(s, *camera);
            for (size_t i = 0; i < leads.size(); ++i)
                if (seenAt[i] < 0 && icon->shows(*warnings[i])) seenAt[i] = s;
        }
        const std::string name = std::to_string(shape[0]) + "x" + std::to_string(shape[1]);
        for (size_t i = 0; i < leads.size(); ++i) {
            // The distance left between the truck's front and the near edge when the sign
            // appeared, over the speed. A hazard at 100 first seen at 40, with a front reach of 3
            // and a speed of 10, gives (100 - 4 - 3 - 40) / 10 = 5.3 seconds.
            const double lead = seenAt[i] < 0 ? -1.0 : (leads[i].distance - kCrossingHalfWidth - front - seenAt[i]) / kTopSpeed;
            // A shape that never showed the warning gives -1, which beats any positive lead, so
            // one such shape is enough to mark the hazard. On a tie the earlier shape stays.
            if (lead < leads[i].seconds) {
                leads[i].seconds = lead;
                leads[i].shape = name;
            }
        }
    }
    // Puts back the caller's screen size and lays the interface out for it again.
    input.setScreenSize(screen);
    engine::layoutCanvases(*scene);
    return leads;
}

}  // namespace app
