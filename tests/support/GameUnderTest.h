#pragma once
// The whole game as the binary builds it (real scenes, prefabs and screens),
// in process and headless, with its data in a folder of the test: touches and
// key presses go in between frames, as a player's would.
#include <gtest/gtest.h>

#include <string>

#include "GameSetup.h"
#include "Options.h"
#include "input/ScriptedInput.h"
#include "log/Log.h"
#include "support/TempAssets.h"

namespace testing_support {

class GameUnderTest {
public:
    // A game over the data folder `data` (kept across games, so a restart finds its files).
    explicit GameUnderTest(const std::filesystem::path& data, int scene = 1) {
        engine::log::setQuiet(true);
        app::Options options;
        options.headless = true;
        options.dataDir = data;
        options.assets = TRUCKGAME_PACKAGED_DIR;
        options.scene = scene;
        game_ = app::makeGame(options);
        std::string error;
        if (!app::loadFirstScene(*game_, options, error)) throw std::runtime_error(error);
    }

    engine::Runtime& runtime() { return *game_->runtime; }
    engine::Scene& scene() { return *runtime().activeScene(); }
    app::Game& game() { return *game_; }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) runtime().frame(dt);
    }
    // Reference pixels of a 1080×1920 portrait screen, origin top-left, as touch scripts give them.
    glm::vec2 at(float x, float y) {
        const glm::vec2 s = runtime().input().screenSize();
        return {x * s.x / engine::ScriptedInput::kReferenceWidth, s.y - y * s.y / engine::ScriptedInput::kReferenceHeight};
    }
    void down(float x, float y) { runtime().input().queue({engine::PointerEvent::Kind::Down, 0, at(x, y)}); }
    void up(float x, float y) { runtime().input().queue({engine::PointerEvent::Kind::Up, 0, at(x, y)}); }
    // Down in one frame, up in the next.
    void tap(float x, float y) {
        down(x, y);
        frames(1);
        up(x, y);
        frames(1);
    }
    void press(engine::Key key) {
        runtime().input().setKey(key, true);
        frames(1);
        runtime().input().setKey(key, false);
        frames(1);
    }
    bool shown(const std::string& path) {
        engine::GameObject* o = scene().findByPath(path);
        return o && o->activeInHierarchy();
    }

private:
    std::unique_ptr<app::Game> game_;
};

}  // namespace testing_support
