// The character on foot: the dynamic stick's unit direction and animation
// flags, walking and turning with it, and the game's own simple stick.
#include <gtest/gtest.h>

#include "core/CoreComponents.h"
#include "core/PlayerController.h"
#include "driving/DrivingComponents.h"
#include "driving/DynamicStick.h"
#include "driving/JoyStick.h"
#include "driving/PlayerRotation.h"
#include "log/Log.h"
#include "physics/PhysicsComponents.h"
#include "physics/PhysicsStage.h"
#include "presentation.h"
#include "support/LogCapture.h"
#include "support/PresentRuntime.h"
#include "support/TempAssets.h"

using namespace testing_support;
using State = game::PlayerController::PlayerState;

namespace {

// The scene below names its components by type, so the types have to be registered before it is
// loaded. The runtime takes this function in its constructor.
void registerOnFoot(engine::ComponentRegistry& r) {
    engine::registerPhysicsComponents(r);
    game::registerCoreComponents(r);
    game::registerDrivingComponents(r);
}

// A full-screen stick zone; its base is 200 pixels across, so 10 pixels of drag is a deflection of 0.1.
const char* kOnFoot = R"({"objects": [
  {"name": "Keeper", "components": [{"type": "PlayerController", "isHold": %HOLD%}]},
  {"name": "Walker", "tag": "Player", "components": [
     {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 2},
     {"type": "Animator"},
     {"type": "PlayerRotation", "joyStick": "/Canvas/Stick", "controller": "/Walker", "speed": 2, "anim": "/Walker"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
     {"name": "Stick", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0, 0, 0, 0]},
        {"type": "DynamicStick", "background": "/Canvas/Stick/Base", "handle": "/Canvas/Stick/Base/Knob", "deadZone": 0.02}],
      "children": [{"name": "Base", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image", "raycastTarget": false}],
        "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]}]}]}]}]}
]})";

// Fixture that loads the scene above from a file and plays it with a simulated finger. The
// accessors look their objects up on each call, because open() replaces the scene and a reference
// from before it would dangle.
class OnFoot : public ::testing::Test {
protected:
    // The character is moved by a CharacterController, a physics component, so the physics stage
    // is added before a scene is opened.
    OnFoot() { p.runtime().addStage(engine::physicsStage()); }
    void open(bool isHold = false, State state = State::Playing) {
        engine::log::setQuiet(true);
        std::string json = kOnFoot;
        // The placeholder is six characters long. The scene text keeps it in place of a JSON
        // boolean, so it is no valid JSON until this line has run.
        json.replace(json.find("%HOLD%"), 6, isHold ? "true" : "false");
        const auto file = assets.write("scenes/OnFoot.json", json);
        // A failed ASSERT leaves open() and not the test that called it, so the test would run on
        // without the scene it asked for; the loader's last error is printed to explain what
        // follows.
        ASSERT_TRUE(p.runtime().scenes().loadSceneFile(file)) << p.runtime().scenes().lastError();
        // Loading leaves the scene pending; it becomes the active one here.
        p.runtime().scenes().activatePending();
        keeper().playerstate = State::Playing;  // the stick shows
        p.rt().frames(1);
        // The wanted state comes a frame after Playing. A state such as Died leaves the stick's
        // visibility as it is, so a test that opens in Died would otherwise have no stick to push.
        keeper().playerstate = state;
        p.rt().frames(1);
    }
    engine::Scene& scene() { return *p.runtime().activeScene(); }
    game::PlayerController& keeper() { return *scene().find("Keeper")->getComponent<game::PlayerController>(); }
    game::DynamicStick& stick() { return *scene().findByPath("Canvas/Stick")->getComponent<game::DynamicStick>(); }
    engine::Animator& anim() { return *scene().find("Walker")->getComponent<engine::Animator>(); }
    engine::Transform& walker() { return scene().find("Walker")->transform(); }
    // Finger down at the screen's middle, then dragged by `by` pixels.
    void push(glm::vec2 by) {
        p.down(kAt);
        p.rt().frames(1);
        p.move(kAt + by);
        p.rt().frames(1);
    }
    // The finger goes up at the middle of the screen, not where push() left it, so the release
    // frame also carries a movement. Lifting without movement has its own test.
    void release() {
        p.up(kAt);
        p.rt().frames(1);
    }

    static constexpr glm::vec2 kAt{540, 960};
    // Declared before the runtime, which takes this folder's path in its initialiser: members are
    // built in the order they are declared. The folder is named after the running test.
    TempAssets assets{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    PresentRuntime p{registerOnFoot, assets.root()};
};

}  // namespace

TEST_F(OnFoot, AnyDeflectionGivesAUnitDirectionAndTheFullWalkingSpeed) {
    // 10 pixels are a tenth of the full deflection and 100 pixels all of it. Both must give the
    // same unit direction and so the same speed.
    for (const float pixels : {10.0f, 100.0f}) {
        SCOPED_TRACE(pixels);
        open();
        push({pixels, 0});
        EXPECT_EQ(stick().move, glm::vec3(1, 0, 0));
        const glm::vec3 before = walker().position();
        p.rt().frames(6);
        EXPECT_NEAR(walker().position().x - before.x, 2.0f * 6 / 60, 1e-4f) << "speed 2 for six frames";
        EXPECT_NEAR(walker().position().z - before.z, 0, 1e-5f);
        release();
    }
}

TEST_F(OnFoot, TheCharacterTurnsTowardsTheStickByTwentyTimesTheFrameTime) {
    open();
    push({0, -50});  // down the screen: towards the camera
    EXPECT_EQ(stick().move, glm::vec3(0, 0, -1));
    // At 60 frames a second the factor is 20 / 60, a third of the way that is left. The half turn
    // goes from 0 to 60 degrees in the drag frame and on to 100 in the next, a third of the
    // remaining 120.
    glm::quat expected = glm::slerp(glm::quat(1, 0, 0, 0), game::lookAlong({0, 0, -1}), 20.0f / 60);
    // The drag frame turned once already; one more frame turns again from there.
    expected = glm::slerp(expected, game::lookAlong({0, 0, -1}), 20.0f / 60);
    p.rt().frames(1);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared: 1 means equal whichever sign came out.
    EXPECT_NEAR(std::abs(glm::dot(walker().rotation(), expected)), 1.0f, 1e-5f);
    p.rt().frames(30);
    // Each frame leaves two thirds of the angle, so after 32 frames less than a thousandth of a
    // degree is left of the 180.
    EXPECT_NEAR(std::abs(glm::dot(walker().rotation(), game::lookAlong({0, 0, -1}))), 1.0f, 1e-4f);
}

TEST_F(OnFoot, ALongFrameTurnsTheCharacterAllTheWayAndNoFurther) {
    open();
    push({0, -50});
    // The drag frame has turned the character 60 degrees. Unclamped, a factor of 2 would add twice
    // the remaining 120 and carry it to 300 degrees, well past the heading.
    p.rt().frames(1, 0.1f);  // 20 × 0.1 is twice the way: clamped to once
    EXPECT_NEAR(std::abs(glm::dot(walker().rotation(), game::lookAlong({0, 0, -1}))), 1.0f, 1e-5f);
}

// Three things are kept apart here: the direction, which follows the finger in any state; the
// flags, which a push switches just in Playing and from a larger deflection on; and the release,
// which puts the flags back whatever the state.
TEST_F(OnFoot, PushingSetsTheWalkOrCarryFlagsAndReleasingClearsThemInEveryState) {
    const struct {
        bool isHold;
        State state;
        // In pixels from the middle of the screen, 100 to a full deflection. The drag of 4 and -4
        // is about 0.057 long, which is beyond the dead zone of 0.02, so it gives a direction, yet
        // 0.04 on an axis is too little to switch a flag.
        glm::vec2 drag;
        bool walk, transport, idleTrans;  // while pushed
    } table[] = {
        {false, State::Playing, {30, 0}, true, false, false},
        {true, State::Playing, {0, 30}, false, true, false},
        {false, State::Playing, {4, -4}, false, false, false},  // 0.04 on both axes: moves, switches nothing
        {false, State::Finish, {30, 0}, false, false, false},
        {true, State::Died, {30, 0}, false, false, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << "isHold " << row.isHold << " state " << static_cast<int>(row.state) << " drag "
                                        << row.drag.x << "," << row.drag.y);
        open(row.isHold, row.state);
        // A character with a load stands in this pose before it is pushed. The flag is set by hand
        // so the row can show that a push in Playing clears it and a push in Died leaves it.
        if (row.isHold) anim().setBool("isIdleTrans", true);
        push(row.drag);
        // The screen's upward axis becomes the world's z, and y stays 0, so the direction lies
        // flat on the ground.
        EXPECT_EQ(stick().move, glm::normalize(glm::vec3(row.drag.x, 0, row.drag.y))) << "move is set in any state";
        EXPECT_EQ(anim().getBool("isWalk"), row.walk);
        EXPECT_EQ(anim().getBool("isTransport"), row.transport);
        EXPECT_EQ(anim().getBool("isIdleTrans"), row.isHold && !row.transport);
        release();
        EXPECT_EQ(stick().move, glm::vec3(0));
        EXPECT_FALSE(anim().getBool("isWalk"));
        EXPECT_FALSE(anim().getBool("isTransport"));
        EXPECT_EQ(anim().getBool("isIdleTrans"), row.isHold) << "releasing always switches the flags back";
    }
}

TEST_F(OnFoot, AFingerLiftedWhereItRestsStopsTheWalk) {
    for (const bool isHold : {false, true}) {
        SCOPED_TRACE(isHold);
        open(isHold);
        push({30, 0});
        // The finger goes up at the very point push() dragged it to. The stick has to clear its
        // direction on the lift itself, as no drag event comes to do it.
        p.up(kAt + glm::vec2(30, 0));  // no movement in the frame it lifts
        p.rt().frames(1);
        EXPECT_EQ(stick().move, glm::vec3(0));
        EXPECT_FALSE(anim().getBool("isWalk"));
        EXPECT_FALSE(anim().getBool("isTransport"));
        const glm::vec3 at = walker().position();
        p.rt().frames(10);
        EXPECT_EQ(walker().position(), at) << "the character stands";
    }
}

TEST_F(OnFoot, TheStickIsHiddenInPrepareShownInPlayingAndTheCharacterOnlyWalksInPlaying) {
    // open() plays one frame in Playing, which shows the stick, so the check below proves that
    // Prepare hides it and not that it began hidden.
    open(false, State::Prepare);
    p.rt().frames(1);
    EXPECT_FALSE(stick().gameObject().activeSelf());
    keeper().playerstate = State::Playing;
    p.rt().frames(1);
    EXPECT_TRUE(stick().gameObject().activeSelf());
    keeper().playerstate = State::Died;
    // The stick is still active in Died and takes the drag, so the character standing still is due
    // to the state and not to missing input.
    push({30, 0});
    const glm::vec3 before = walker().position();
    p.rt().frames(5);
    EXPECT_EQ(walker().position(), before) << "stands still outside Playing";
    EXPECT_TRUE(stick().gameObject().activeSelf()) << "and the stick keeps its visibility";
}

namespace {

void registerJoyStick(engine::ComponentRegistry& r) { game::registerDrivingComponents(r); }

// Fixture for the simple stick. The scene is built in code, and the tests call the pointer
// handlers themselves, so the outcome does not depend on what the finger would hit on the screen.
class SimpleStick : public ::testing::Test {
protected:
    engine::Scene& build(bool inCanvas) {
        return p.rt().activate([&](engine::Scene& s) {
            auto& hero = s.createObject("Hero");
            // The animator sits on a child of the object given to the stick as its player, so the
            // stick has to look below that object to find it.
            heroAnim = &s.createObject("Figure", &hero.transform()).addComponent<engine::Animator>();
            engine::Transform* parent = nullptr;
            // The two cases differ in what stands above the pad: a canvas with a zone stretched
            // over it, or a plain object without a canvas among its parents.
            if (inCanvas) {
                auto& canvas = s.createObject("Canvas");
                canvas.addComponent<engine::Canvas>();
                parent = &canvas.transform();
                auto& zone = uiObject(s, "Zone", parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
                zone.gameObject().addComponent<engine::Image>();
                parent = &zone.transform();
            } else {
                parent = &s.createObject("Loose").transform();
            }
            // The pad is 300 wide, which lets the handle travel 150 from the centre. The handle is
            // the pad's child, so its local position is its offset from that centre.
            pad = &uiObject(s, "Pad", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300});
            auto& handleRect = uiObject(s, "Handle", &pad->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
            handleRect.gameObject().addComponent<engine::Image>();
            joy = &handleRect.gameObject().addComponent<game::JoyStick>();
            joy->pad = pad;
            joy->player = &hero;
        });
    }
    engine::PointerEventData at(glm::vec2 screen) {
        engine::PointerEventData e;
        e.position = screen;
        return e;
    }
    PresentRuntime p{registerJoyStick};
    engine::RectTransform* pad = nullptr;
    engine::Animator* heroAnim = nullptr;
    game::JoyStick* joy = nullptr;
};

}  // namespace

TEST_F(SimpleStick, OutsideACanvasItSaysSoAndDoesNothing) {
    // The capture starts before the scene is built, so that an error logged during set-up or in
    // the first frame is counted.
    LogCapture log;
    build(false);
    p.rt().frames(1);
    EXPECT_EQ(log.count(spdlog::level::err, "The Joystick is not placed inside a canvas"), 1);
    // The handlers are called although the stick found no canvas. They must return without
    // touching the direction or the animator.
    joy->onPointerDown(at({540, 960}));
    joy->onDrag(at({900, 960}));
    EXPECT_EQ(joy->move, glm::vec3(0));
    EXPECT_FALSE(heroAnim->getBool("isWalk"));
}

TEST_F(SimpleStick, TheHandleStaysWithinHalfThePadsWidthAndTheFigureWalksWhileDragged) {
    LogCapture log;
    build(true);
    p.rt().frames(1);
    EXPECT_EQ(log.count(spdlog::level::err, "The Joystick is not placed inside a canvas"), 0);
    const glm::vec2 centre = glm::vec2(pad->transform().position());
    joy->onPointerDown(at(centre));
    EXPECT_TRUE(pad->gameObject().activeSelf());
    // This drag is 1000 pixels long with the direction (0.6, 0.8). Cut to 150 it puts the handle
    // at (90, 120), while the direction handed to the game keeps length 1.
    joy->onDrag(at(centre + glm::vec2(600, 800)));
    const glm::vec3 handle = joy->transform().localPosition();
    EXPECT_NEAR(glm::length(handle), 150, 1e-3f) << "on a circle of half the pad's width";
    EXPECT_NEAR(handle.x / handle.y, 600.0f / 800.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(joy->move, glm::vec3(0.6f, 0, 0.8f)), 0, 1e-5f);
    EXPECT_TRUE(heroAnim->getBool("isWalk"));
    // Letting go undoes the drag in full: the handle is back at the centre, the direction is zero,
    // the walk flag is off, and the pad is hidden until it is shown again.
    joy->onPointerUp(at(centre));
    EXPECT_EQ(joy->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(joy->move, glm::vec3(0));
    EXPECT_FALSE(heroAnim->getBool("isWalk"));
    EXPECT_FALSE(pad->gameObject().activeSelf());
}
