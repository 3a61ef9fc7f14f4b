#pragma once
// The levels as the build packages them, opened one by one in a headless
// game: the fixture of the tests of the shipped levels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "GameSetup.h"
#include "Options.h"
#include "scene/Runtime.h"
#include "scene/Scene.h"

namespace testing_support {

inline std::filesystem::path tempFolder(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() / ("truckgame-levels-" + std::to_string(::getpid()) + "-" + tag);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline int buildSceneCount() {
    std::ifstream in(TRUCKGAME_ASSET_DIR "/scenes/build.json");
    return static_cast<int>(nlohmann::json::parse(in).at("scenes").size());
}

class ShippedLevels : public ::testing::Test {
protected:
    void SetUp() override {
        app::Options o;
        o.headless = true;
        o.dataDir = data;
        o.assets = TRUCKGAME_PACKAGED_DIR;  // as the build packages them beside the binary
        game = app::makeGame(o);
    }
    // The game goes first: its store may still be writing into the folder.
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(data);
    }

    // Loads build index `n` and runs its first frame (creation and first-frame hooks, the layout).
    engine::Scene& open(int n) {
        auto& scenes = game->runtime->scenes();
        EXPECT_TRUE(scenes.loadScene(n)) << scenes.lastError();
        scenes.activatePending();
        game->runtime->frame(1.0f / 60);
        return *game->runtime->activeScene();
    }

    std::filesystem::path data = tempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<app::Game> game;
};

}  // namespace testing_support
