// Screen conversions of the camera, and the camera brain choosing and blending virtual cameras.
#include <gtest/gtest.h>

#include "camera/Camera.h"
#include "camera/VirtualCamera.h"
#include "support/PresentRuntime.h"

using namespace engine;
using testing_support::PresentRuntime;

namespace {

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(CameraConversions, WorldAndScreenPointsMapBothWays) {
    PresentRuntime p;
    p.input().setScreenSize({1080, 1920});
    Camera* cam = nullptr;
    p.rt().activate([&](Scene& s) {
        GameObject& o = s.createObject("Cam");
        o.transform().setPosition({0, 2, -10});
        cam = &o.addComponent<Camera>();
        cam->fieldOfView = 60;
    });
    // Straight ahead lands in the middle of the screen, its z the distance.
    expectNear(cam->worldToScreenPoint({0, 2, 10}), {540, 960, 20});
    // At depth d the screen's top edge is d * tan(30°) above the axis.
    const float top = 20 * std::tan(glm::radians(30.0f));
    expectNear(cam->worldToScreenPoint({0, 2 + top, 10}), {540, 1920, 20});
    EXPECT_NEAR(cam->worldToScreenPoint({-1, 2, 10}).x, 540 - 960 / top, 1e-2f) << "x is left to right";

    for (glm::vec3 world : {glm::vec3(3, -1, 5), glm::vec3(-7, 6, 40), glm::vec3(0.5f, 2, -9)}) {
        const glm::vec3 screen = cam->worldToScreenPoint(world);
        expectNear(cam->screenToWorldPoint(screen), world, 1e-3f * std::max(1.0f, screen.z));
    }

    cam->transform().setEulerAngles({0, 90, 0});  // looking along +x
    expectNear(cam->worldToScreenPoint({10, 2, -10}), {540, 960, 10});
    const Ray ray = cam->screenPointToRay({540, 960});
    expectNear(ray.direction, {1, 0, 0});
}

namespace {

class Brain : public ::testing::Test {
protected:
    void SetUp() override {
        p.rt().activate([&](Scene& s) {
            GameObject& c = s.createObject("Camera");
            camera = &c.addComponent<Camera>();
            brain = &c.addComponent<CameraBrain>();
            target = &s.createObject("Truck").transform();
            first = &s.createObject("First").addComponent<VirtualCamera>();
            second = &s.createObject("Second").addComponent<VirtualCamera>();
            for (VirtualCamera* v : {first, second}) {
                v->follow = target;
                v->lookAt = target;
                v->lookAtOffset = {0, 0, 0};
            }
            first->followOffset = {0, 5, -10};
            second->followOffset = {10, 5, 0};
            first->priority = 1;
            second->priority = 0;
        });
        p.rt().frames(1);
    }
    glm::vec3 cameraPos() const { return camera->transform().position(); }
    PresentRuntime p;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    Transform* target = nullptr;
    VirtualCamera *first = nullptr, *second = nullptr;
};

}  // namespace

TEST_F(Brain, TheCameraOfHighestPriorityIsLiveAndFollowsItsTarget) {
    EXPECT_EQ(brain->liveCamera(), first);
    EXPECT_FALSE(brain->isBlending()) << "the first live camera is taken at once";
    expectNear(cameraPos(), {0, 5, -10});
    target->setPosition({0, 0, 30});
    p.rt().frames(1);
    expectNear(cameraPos(), {0, 5, 20});
    expectNear(camera->transform().forward(), glm::normalize(glm::vec3(0, -5, 10)));
}

TEST_F(Brain, AChangeOfPriorityBlendsEasedOverOneSecond) {
    second->priority = 2;
    const glm::vec3 from(0, 5, -10), to(10, 5, 0);
    // Both look at the target: the camera swings around it, so progress is the angle turned.
    const float total = std::acos(glm::dot(glm::normalize(from), glm::normalize(to)));
    auto progress = [&] { return std::acos(glm::clamp(glm::dot(glm::normalize(cameraPos()), glm::normalize(from)), -1.0f, 1.0f)) / total; };
    p.rt().frames(1);
    EXPECT_EQ(brain->liveCamera(), second);
    EXPECT_TRUE(brain->isBlending());
    p.rt().run(0.25);  // eased: a quarter of the time covers less than a quarter of the way
    EXPECT_GT(progress(), 0.05f);
    EXPECT_LT(progress(), 0.25f);
    p.rt().run(0.25);
    EXPECT_NEAR(progress(), 0.5f, 0.05f);
    p.rt().run(0.55);
    EXPECT_FALSE(brain->isBlending());
    expectNear(cameraPos(), to);
}

TEST_F(Brain, EqualPrioritiesKeepTheLiveCameraAndADisabledOneGivesWay) {
    second->priority = 1;
    p.rt().frames(1);
    EXPECT_EQ(brain->liveCamera(), first);
    first->gameObject().setActive(false);
    p.rt().frames(1);
    EXPECT_EQ(brain->liveCamera(), second);
}

TEST_F(Brain, ABlendToACameraOnTheFarSideKeepsTheTargetInThePictureOnEveryFrame) {
    // From behind the target to in front of it: mixing the two rotations
    // would turn the camera away from the target half way through.
    second->followOffset = {-8, 8, 18};
    second->priority = 2;
    p.rt().frames(1);
    ASSERT_TRUE(brain->isBlending());
    int blended = 0;
    while (brain->isBlending()) {
        const glm::vec3 onScreen = camera->worldToScreenPoint(target->position());
        ASSERT_GT(onScreen.z, 1.0f) << "frame " << blended << ": in front of the camera";
        ASSERT_NEAR(onScreen.x, 540, 1.0f) << "frame " << blended << ": kept in the middle";
        ASSERT_NEAR(onScreen.y, 960, 1.0f) << "frame " << blended;
        // The camera swings around the target rather than through it.
        const float distance = glm::length(cameraPos() - target->position());
        EXPECT_GE(distance, std::min(glm::length(first->followOffset), glm::length(second->followOffset)) - 0.01f);
        p.rt().frames(1);
        ++blended;
    }
    EXPECT_GE(blended, 55) << "the blend lasts about a second";
    expectNear(cameraPos(), target->position() + glm::vec3(-8, 8, 18));
}

// A shake trembles the camera about its pose, never further than its
// amplitude, dies away and ends on time, and leaves the virtual camera alone.
TEST_F(Brain, AShakeTremblesAboutThePoseAndDiesAwayOnTime) {
    p.rt().frames(10);
    const glm::vec3 rest = cameraPos(), virtualRest = first->transform().position();
    brain->shake(0.5f, 0.3f);
    float early = 0, late = 0;
    for (int f = 1; f <= 18; ++f) {  // 0.3 s at 60 fps
        p.rt().frames(1);
        const float off = glm::distance(cameraPos(), rest);
        EXPECT_LE(off, 0.5f * std::sqrt(3.0f) + 1e-4f) << "frame " << f;
        if (f <= 6) early = std::max(early, off);
        if (f >= 13) late = std::max(late, off);
        expectNear(first->transform().position(), virtualRest);
    }
    EXPECT_GT(early, 0.1f) << "it shakes";
    EXPECT_LT(late, early / 2) << "and dies away";
    EXPECT_FALSE(brain->isShaking());
    p.rt().frames(1);
    expectNear(cameraPos(), rest);
}
