// The shipped camera rig in a real level: through the blend to the end view
// after a crash and at the finish, the truck stays in the picture on every frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameSetup.h"
#include "Options.h"
#include "camera/Camera.h"
#include "camera/VirtualCamera.h"
#include "core/PlayerController.h"
#include "scene/Scene.h"

using namespace engine;
using State = game::PlayerController::PlayerState;

namespace {

class EndView : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(data);
        app::Options o;
        o.headless = true;
        o.dataDir = data;
        o.assets = TRUCKGAME_PACKAGED_DIR;  // as the build packages them beside the binary
        game = app::makeGame(o);
        auto& scenes = game->runtime->scenes();
        ASSERT_TRUE(scenes.loadScene(1)) << scenes.lastError();
        scenes.activatePending();
        frame();
        scene = game->runtime->activeScene();
        player = scene->findObjectOfType<game::PlayerController>();
        brain = scene->findObjectOfType<CameraBrain>();
        ASSERT_TRUE(player && brain);
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(data);
    }
    void frame() { game->runtime->frame(1.0f / 60); }
    void hold() {
        auto& input = game->runtime->input();
        input.queue({PointerEvent::Kind::Down, 0, input.screenSize() * glm::vec2(0.5f, 0.3f)});
    }
    // Two seconds from now, every frame: the truck's cab and tail both on screen, in front of the camera.
    void expectTruckInPictureThroughTheBlend() {
        bool blended = false;
        for (int f = 0; f < 120; ++f) {
            frame();
            blended = blended || brain->isBlending();
            const Camera* camera = Camera::main(*scene);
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
    std::unique_ptr<app::Game> game;
    Scene* scene = nullptr;
    game::PlayerController* player = nullptr;
    CameraBrain* brain = nullptr;
};

}  // namespace

TEST_F(EndView, AfterACrashTheTruckStaysInThePicture) {
    hold();  // full throttle until a radar catches the truck
    for (int f = 0; f < 60 * 90 && player->playerstate != State::Died; ++f) frame();
    ASSERT_EQ(player->playerstate, State::Died);
    expectTruckInPictureThroughTheBlend();
}

TEST_F(EndView, AtTheFinishTheTruckStaysInThePicture) {
    hold();
    for (int f = 0; f < 60 * 8; ++f) frame();  // driving, the chase view behind the truck
    ASSERT_EQ(player->playerstate, State::Playing);
    player->playerstate = State::Finish;  // as the finish line sets it
    expectTruckInPictureThroughTheBlend();
}
