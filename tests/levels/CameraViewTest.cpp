// The shipped camera rig in a real level: through the blend to the end view
// after a crash and at the finish, the truck stays in the picture on every frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "camera/Camera.h"
#include "camera/VirtualCamera.h"
#include "core/PlayerController.h"
#include "scene/Scene.h"
#include "support/GameUnderTest.h"

using namespace engine;
using State = game::PlayerController::PlayerState;

namespace {

class EndView : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(data);
        level = std::make_unique<testing_support::GameUnderTest>(data, 1);
        level->frames(1);
        player = level->scene().findObjectOfType<game::PlayerController>();
        brain = level->scene().findObjectOfType<CameraBrain>();
        ASSERT_TRUE(player && brain);
    }
    void TearDown() override {
        level.reset();
        std::filesystem::remove_all(data);
    }
    // Two seconds from now, every frame: the truck's cab and tail both on screen, in front of the camera.
    void expectTruckInPictureThroughTheBlend() {
        bool blended = false;
        for (int f = 0; f < 120; ++f) {
            level->frames(1);
            blended = blended || brain->isBlending();
            const Camera* camera = Camera::main(level->scene());
            const Transform& truck = player->transform();
            for (const float along : {-4.0f, 4.0f}) {
                const glm::vec3 p = camera->worldToScreenPoint(truck.position() + truck.forward() * along + glm::vec3(0, 1.5f, 0));
                const glm::vec2 screen = camera->pixelSize();
                ASSERT_GT(p.z, 0) << "frame " << f;
                ASSERT_TRUE(p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y)
                    << "frame " << f << ": " << (along > 0 ? "cab" : "tail") << " at " << p.x << ", " << p.y;
            }
        }
        EXPECT_TRUE(blended) << "the end view is reached by a blend";
    }

    std::filesystem::path data = std::filesystem::temp_directory_path() / ("truckgame-endview-" + std::to_string(::getpid()));
    std::unique_ptr<testing_support::GameUnderTest> level;
    game::PlayerController* player = nullptr;
    CameraBrain* brain = nullptr;
};

}  // namespace

TEST_F(EndView, AfterACrashTheTruckStaysInThePicture) {
    level->down(540, 1400);  // full throttle until a radar catches the truck
    for (int f = 0; f < 60 * 90 && player->playerstate != State::Died; ++f) level->frames(1);
    ASSERT_EQ(player->playerstate, State::Died);
    expectTruckInPictureThroughTheBlend();
}

TEST_F(EndView, AtTheFinishTheTruckStaysInThePicture) {
    level->down(540, 1400);
    level->frames(60 * 8);  // driving, the chase view behind the truck
    ASSERT_EQ(player->playerstate, State::Playing);
    player->playerstate = State::Finish;  // as the finish line sets it
    expectTruckInPictureThroughTheBlend();
}
