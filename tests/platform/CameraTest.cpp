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
    p.rt().frames(1);
    EXPECT_EQ(brain->liveCamera(), second);
    EXPECT_TRUE(brain->isBlending());
    p.rt().run(0.25);  // eased: a quarter of the time covers less than a quarter of the way
    const float quarter = glm::length(cameraPos() - from) / glm::length(to - from);
    EXPECT_GT(quarter, 0.05f);
    EXPECT_LT(quarter, 0.25f);
    p.rt().run(0.25);
    EXPECT_NEAR(glm::length(cameraPos() - from) / glm::length(to - from), 0.5f, 0.05f);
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
