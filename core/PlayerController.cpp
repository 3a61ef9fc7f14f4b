/*
 * Runs the truck as a state machine: update acts on playerstate each frame, while trigger contacts
 * and timed sequences change it. Driving along the route is left to PathFollower, which this class
 * controls by writing its speed. Fixed steps keep the body's velocity in bounds and refresh vMil,
 * the figure a radar contact later judges. Died, Finish and Final all lead to halt, which is
 * repeated every frame while the state lasts.
 */
#include "PlayerController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/CoinsManager.h"
#include "core/MoneyPopup.h"
#include "core/PathFollower.h"
#include "core/ProgressKeys.h"
#include "core/RunLinks.h"
#include "core/SceneValues.h"
#include "core/ScoreManager.h"
#include "core/Tags.h"
#include "physics/PhysicsWorld.h"
#include "presentation.h"
#include "scene/PrefabPool.h"
#include "tween/Tweens.h"

namespace game {

using State = PlayerController::PlayerState;

namespace {

constexpr float kRunOutHalfWidth = 1.6f;  // the finish stretch's lateral limit
constexpr float kRunOutMaxDrag = 60;      // pixels a frame
constexpr float kRunOutSteer = 0.2f;
constexpr float kFinishAreaSpeed = 30;
constexpr float kTopVelocityZ = 25;
constexpr float kLowVelocityZ = 3;
constexpr float kReadoutFactor = 5;  // route speed to readout units

}  // namespace

int truncatedReadout(float value) {
    // NaN and values beyond int are caught first because casting them is undefined in C++. The
    // float form of the largest int rounds up to 2147483648, so the >= test catches everything too
    // big. What remains loses its fraction: 62.5 gives 62.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

void PlayerController::fields(engine::FieldList<PlayerController>& f) {
    using P = PlayerController;
    f("rb", &P::rb)("FootprintSpacer", &P::FootprintSpacer)("LastFootprint", &P::LastFootprint)("WhichFoot", &P::WhichFoot)(
        "LeftPrefab", &P::LeftPrefab)("RightPrefab", &P::RightPrefab)("TouchingGround", &P::TouchingGround)(
        "FootstepSmoke", &P::FootstepSmoke)("mValue", &P::mValue)("CargoPoint", &P::CargoPoint)("StackBalance", &P::StackBalance)(
        "CargoObj", &P::CargoObj)("cargoCount", &P::cargoCount)("cargoCapacity", &P::cargoCapacity)("coinsManager", &P::coinsManager)(
        "speed", &P::speed)("gravity", &P::gravity)("velocity", &P::velocity)("walkPoint", &P::walkPoint)(
        "walkPointRange", &P::walkPointRange)("controller", &P::controller)("pathFollower", &P::pathFollower)(
        "minRotation", &P::minRotation)("maxRotation", &P::maxRotation)("currentRotation", &P::currentRotation)("vMil", &P::vMil)(
        "movementDelay", &P::movementDelay)("isHold", &P::isHold)("playerstate", &P::playerstate)("powerValue", &P::powerValue)(
        "whichVirus", &P::whichVirus);
}

void PlayerController::start() {
    rb = getComponent<engine::Rigidbody>();
    controller = getComponent<engine::CharacterController>();
    pathFollower = getComponent<PathFollower>();
    // A finish screen never shows the previous level's earnings.
    store().setInt(keys::FinishScore, 0);
    store().setInt(keys::FinishScore3X, 0);
    store().setInt(keys::Profit, 0);
    // Replaces any count set through the fields before start; sellCargo multiplies by it.
    cargoCount = 12;
    // Tyre marks come from a pool made now: a run lays hundreds of them.
    if (LeftPrefab) engine::pool(scene(), LeftPrefab).reserve(kDecalCopies);
    if (RightPrefab) engine::pool(scene(), RightPrefab).reserve(kDecalCopies);
    SpawnDecal(LeftPrefab);
    // Spacing is measured from the starting mark, so the next one comes a full FootprintSpacer
    // later.
    LastFootprint = transform().position();
}

void PlayerController::SpawnDecal(const engine::PrefabRef& decal) {
    const glm::vec3 from = transform().position();
    const float sy = transform().localScale().y;
    // With a y scale of 1 the vector is (0, -0.4, 0). It points down only while the scale is above
    // 0.2.
    const auto hit = engine::physics(*this).raycast(from, {0, -0.5f * sy + 0.1f, 0});
    if (!hit || !decal) return;
    engine::GameObject* copy = engine::pool(scene(), decal).take(hit->point);
    if (!copy) return;
    // Only the heading is passed on, so a pitched or rolled truck does not tilt its marks.
    copy->transform().rotate({0, transform().eulerAngles().y, 0}, engine::Space::Self);
}

void PlayerController::fixedUpdate() {
    if (playerstate != State::Playing) return;
    if (!rb) return;
    glm::vec3 v = rb->velocity();
    // Only z is bounded, to 3..25; x and y keep what physics gave them. A body at rest is
    // therefore pushed up to 3 while Playing.
    if (v.z > kTopVelocityZ) {
        v.z = kTopVelocityZ;
        rb->setVelocity(v);
    }
    if (v.z < kLowVelocityZ) {
        v.z = kLowVelocityZ;
        rb->setVelocity(v);
    }
    if (!pathFollower) return;
    // Set before the display checks, so radars get a current figure even without a readout text. A
    // route speed of 12.5 gives 62.5, shown as 62.
    vMil = pathFollower->speed * kReadoutFactor;
    if (!mValue) return;
    auto* text = mValue->getComponent<engine::Text>();
    if (!text) return;
    text->setText(std::to_string(truncatedReadout(vMil)));
}

void PlayerController::update() {
    currentRotation = transform().eulerAngles();
    switch (playerstate) {
        case State::Prepare:
            // Written every frame, so a speed set elsewhere does not last while the state is
            // Prepare.
            if (pathFollower) pathFollower->speed = 0;
            break;
        case State::Playing:
            // The flow's music plays while the truck drives; no music, no marks either.
            if (!RunLinks::playMusic(true)) return;
            layFootprint();
            break;
        case State::PreFinish: steerRunOut(); break;
        case State::Died:
        case State::Finish:
        case State::Final: halt(); break;
        case State::AfterFinish:
        case State::Ads: break;
    }
}

void PlayerController::layFootprint() {
    if (!pathFollower || !(pathFollower->speed > 1)) return;
    const glm::vec3 here = transform().position();
    // Leaving here keeps LastFootprint, so short moves add up over frames until the spacing is
    // reached.
    if (glm::distance(LastFootprint, here) < FootprintSpacer) return;
    if (WhichFoot == enumFoot::Right) {
        SpawnDecal(RightPrefab);
        WhichFoot = enumFoot::Left;
    } else {
        SpawnDecal(LeftPrefab);
        WhichFoot = enumFoot::Right;
    }
    // Moved on even when SpawnDecal found no ground; the next try waits for another full spacing.
    LastFootprint = here;
}

// The run-out after the finish approach: the finger steers the truck sideways
// within the finish stretch.
void PlayerController::steerRunOut() {
    if (input().touchCount() < 1) return;
    const engine::Touch& touch = input().getTouch(0);
    glm::vec3 p = transform().position();
    // Brought back inside the limit before the drag is added, so each step starts from a valid x.
    if (p.x > kRunOutHalfWidth || p.x < -kRunOutHalfWidth) {
        p.x = std::clamp(p.x, -kRunOutHalfWidth, kRunOutHalfWidth);
        transform().setPosition(p);
    }
    if (touch.phase == engine::TouchPhase::Moved && p.x >= -kRunOutHalfWidth && p.x <= kRunOutHalfWidth) {
        // A 100 pixel drag counts as 60; times 0.2 that is 12 units a second, or 0.24 in a 0.02 s
        // frame.
        p.x += std::clamp(touch.deltaPosition.x, -kRunOutMaxDrag, kRunOutMaxDrag) * kRunOutSteer * time().deltaTime();
        transform().setPosition(p);
    }
}

// Without the flow's music to stop the truck does not halt either.
void PlayerController::halt() {
    if (!RunLinks::playMusic(false)) return;
    if (!rb) return;
    rb->setVelocity(glm::vec3(0));
    if (!pathFollower) return;
    pathFollower->speed = 0;
    // Zero velocity and speed do not stop a tween, which could still move the truck or its
    // children.
    stopOwnTweens();
}

void PlayerController::stopOwnTweens() {
    // No tween library yet means no tween to stop; do not create one now.
    auto* lib = scene().findService<engine::Tweens>();
    if (!lib) return;
    // Tweens are killed by target, so the transform and the game object each need their own call.
    lib->kill(transform());
    lib->kill(gameObject());
    for (engine::Transform* child : transform().children()) lib->kill(*child);
}

// Tweens belong to a scene service rather than to this component, so they are ended here before
// their targets go.
void PlayerController::onDestroy() { stopOwnTweens(); }

// The truck's reactions to what it meets, tested in this order; a reaction
// that answers false ends the tests for this contact. Meeting another truck
// ("Truck") loads the next level: that reaction is the level loader's own
// component beside this one (levels/NextLevelReaction.h).
const PlayerController::TriggerReaction PlayerController::kTriggerReactions[] = {
    {tags::FinishAreaEnter, &PlayerController::enterFinishArea},
    {tags::Ground, &PlayerController::touchGround},
    {tags::MoneyBale, &PlayerController::collectMoneyBale},
    {tags::RadarStart, &PlayerController::passRadar},
    {tags::brickWallCol, &PlayerController::hitBrickWall},
    {tags::SellWall, &PlayerController::sellCargo},
};

void PlayerController::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& met = other.gameObject();
    for (const TriggerReaction& reaction : kTriggerReactions)
        if (met.compareTag(reaction.tag) && !(this->*reaction.react)(met)) return;
}

bool PlayerController::enterFinishArea(engine::GameObject&) {
    auto* follower = scene().findObjectOfType<PathFollower>();
    if (!follower) return false;
    // PreFinish is a state in which the follower keeps its speed, so this value lasts through the
    // run-out.
    follower->speed = kFinishAreaSpeed;
    playerstate = State::PreFinish;
    store().setInt(keys::LevelScore, store().getInt(keys::VaccineCount));
    return true;
}

bool PlayerController::touchGround(engine::GameObject&) {
    // Both marks start from the truck's origin, and WhichFoot is left alone, so the alternation in
    // layFootprint is undisturbed.
    SpawnDecal(LeftPrefab);
    SpawnDecal(RightPrefab);
    return true;
}

bool PlayerController::collectMoneyBale(engine::GameObject& bale) {
    spdlog::debug("degdi");
    if (!ScoreManager::intance) return false;
    ScoreManager::intance->inreaseMoney(kMoneyBaleValue);
    // Switched off rather than destroyed, so its position can still be read for the popup.
    bale.setActive(false);
    showMoneyPopup(scene(), bale.transform().position(), kMoneyBaleValue);
    return true;
}

bool PlayerController::passRadar(engine::GameObject& radarObject) {
    auto* label = radarObject.getComponentInChildren<engine::TextLabel3D>();
    if (!label) return false;
    // The label and the limit test share this whole number, so the truck is judged by the speed it
    // is shown.
    const int readout = truncatedReadout(vMil);
    label->setText(fmt::format("{}mph", readout));
    auto* radar = radarObject.getComponent<RadarValue>();
    if (!radar) return false;
    // The state stays as it is for 0.8 s, so the truck drives on past the radar before update
    // halts it.
    if (radarCatches(radar->Limit, readout)) startSequence(waitDiedUI(0.8f, State::Died));
    return true;
}

bool PlayerController::hitBrickWall(engine::GameObject&) {
    // A wall ends the run as Finish, not Died, and after a shorter wait than a radar.
    startSequence(waitDiedUI(0.2f, State::Finish));
    return true;
}

bool PlayerController::sellCargo(engine::GameObject& wallObject) {
    auto* wall = wallObject.getComponent<WallValue>();
    if (!wall) return false;
    // Profit adds up over walls, but the count is zeroed below, so a second wall adds nothing
    // unless cargoCount is raised again. A wall of value 5 met with 12 pieces adds 60.
    store().setInt(keys::Profit, store().getInt(keys::Profit) + wall->Value * cargoCount);
    if (wall->Value * cargoCount > 0) showMoneyPopup(scene(), wallObject.transform().position(), wall->Value * cargoCount);
    // The search covers the whole scene by tag; pieces already jumping to a shelf were untagged by
    // UnLoadingArea and survive.
    for (engine::GameObject* cargo : scene().findGameObjectsWithTag(tags::Cargo)) scene().destroy(*cargo);
    cargoCount = 0;
    return true;
}

// Radar and brick wall alike: whatever the state is when the wait ends, it is overwritten.
engine::Sequence PlayerController::waitDiedUI(float wait, PlayerState then) {
    co_await engine::seconds(wait);
    // Only the state changes here; the next update sees it and calls halt.
    playerstate = then;
}

}  // namespace game
