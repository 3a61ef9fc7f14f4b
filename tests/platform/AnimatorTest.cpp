// Bool parameters driving the procedural motions declared in prefab data.
#include <gtest/gtest.h>

#include "anim/Animator.h"
#include "render/MeshRenderer.h"
#include "scene/SceneLoader.h"
#include "support/PresentRuntime.h"
#include "support/TempAssets.h"

using namespace engine;
using testing_support::PresentRuntime;
using testing_support::TempAssets;

namespace {

// A walker: legs swing while "isWalk" holds; a lamp blinks while "isLight" holds.
const char* kWalker = R"({"objects": [{"name": "Walker",
  "components": [{"type": "Animator", "motions": [
    {"kind": "swing", "target": "Walker/Leg", "bool": "isWalk", "axis": [1, 0, 0], "amount": 30, "speed": 1},
    {"kind": "blink", "target": "Walker/Lamp", "bool": "isLight", "speed": 1, "color": "#ff0000"},
    {"kind": "spin", "target": "Walker/Fan", "axis": [0, 1, 0], "amount": 90}]}],
  "children": [
    {"name": "Leg", "rotation": [0, 0, 0]},
    {"name": "Lamp", "components": [{"type": "MeshRenderer", "color": "#202020"}]},
    {"name": "Fan"}]}]})";

// Loads a scene from text and reads poses and colours back by object path. Tests advance time
// through p.rt(), so each expected angle or colour follows from the seconds run since a motion
// started.
class AnimatorTest : public ::testing::Test {
protected:
    void load(const std::string& text) {
        files.write("scenes/A.json", text);
        ASSERT_TRUE(p.runtime().scenes().loadSceneFile(files.root() / "scenes/A.json")) << p.runtime().scenes().lastError();
        p.runtime().scenes().activatePending();
    }
    // Dereferences the lookup directly, so the path must exist in the active scene; load() has to
    // come first.
    GameObject& find(const char* path) { return *p.runtime().activeScene()->findByPath(path); }
    float legAngle() { return Transform::toEuler(find("Walker/Leg").transform().localRotation()).x; }
    TempAssets files{"anim"};
    PresentRuntime p;
};

// Maps an angle from 0 to 360 onto -180 to 180, so a backward swing compares as a small negative
// number: 330 becomes -30, while 10 stays 10.
float signedDegrees(float d) { return d > 180 ? d - 360 : d; }

}  // namespace

TEST_F(AnimatorTest, ABoolStartsAMotionThatEasesInAndBackToRest) {
    load(kWalker);
    auto* anim = find("Walker").getComponent<Animator>();
    p.rt().run(0.5);
    EXPECT_FLOAT_EQ(signedDegrees(legAngle()), 0) << "no walking before the bool is set";

    anim->setBool("isWalk", true);
    EXPECT_TRUE(anim->getBool("isWalk"));
    // The cycle counts from the moment the bool was set. With speed 1, 0.75 s gives sin(270°) =
    // -1, times 30 is -30; counted from the load, 1.25 cycles would give +30 instead.
    p.rt().run(0.75);  // at full weight and three quarters of a cycle: the far end of the swing
    EXPECT_NEAR(signedDegrees(legAngle()), -30, 1.5f);

    anim->setBool("isWalk", false);
    p.rt().run(Animator::kBlendSeconds + 0.05);
    EXPECT_NEAR(signedDegrees(legAngle()), 0, 1e-3f) << "back at its rest pose";
    // Poses the leg from outside. A motion that still wrote its rest pose at zero weight would
    // pull it back to 0.
    find("Walker/Leg").transform().setLocalEulerAngles({10, 0, 0});
    p.rt().run(0.1);
    EXPECT_NEAR(signedDegrees(legAngle()), 10, 1e-3f) << "a motion at rest leaves its part to others";
}

TEST_F(AnimatorTest, BlinkTogglesTheRendererColourAndSpinRunsWithoutABool) {
    load(kWalker);
    auto* anim = find("Walker").getComponent<Animator>();
    auto* lamp = find("Walker/Lamp").getComponent<MeshRenderer>();
    anim->setBool("isLight", true);
    p.rt().run(0.25);
    EXPECT_EQ(lamp->color(), Color(1, 0, 0, 1)) << "lit in the first half of a cycle";
    // 0.25 s and 0.5 s make 0.75 of a one-second cycle, which is in the dark half. The lamp must
    // then show the #202020 of its MeshRenderer again.
    p.rt().run(0.5);
    EXPECT_EQ(lamp->color(), Color(0x20 / 255.0f, 0x20 / 255.0f, 0x20 / 255.0f, 1)) << "its own colour in the second half";
    const float fan = Transform::toEuler(find("Walker/Fan").transform().localRotation()).y;
    // A loose lower bound, enough to show that the fan turned without any setBool call.
    EXPECT_GT(fan, 20.0f) << "spinning from the start";
    anim->setEnabled(false);  // a ragdoll switches its animator off
    p.rt().run(0.5);
    EXPECT_FLOAT_EQ(Transform::toEuler(find("Walker/Fan").transform().localRotation()).y, fan);
}

TEST_F(AnimatorTest, ABadMotionIsALoadErrorNamingTheField) {
    files.write("scenes/Bad.json", R"({"objects": [{"name": "W", "components": [{"type": "Animator", "motions": [
        {"kind": "wiggle"}]}]}]})");
    // Calls the scene manager directly, since load() asserts success. The message must name both
    // the field and the rejected kind.
    EXPECT_FALSE(p.runtime().scenes().loadSceneFile(files.root() / "scenes/Bad.json"));
    const std::string error = p.runtime().scenes().lastError();
    EXPECT_NE(error.find("field 'motions'"), std::string::npos) << error;
    EXPECT_NE(error.find("wiggle"), std::string::npos) << error;
}
