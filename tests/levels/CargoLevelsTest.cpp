// The cargo loop in the shipped levels: every build scene's stocks fit the
// truck's grid as the truck meets them, and a careful player's levels 1 to 3
// each earn a score that the finish screen counts into the total.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameSetup.h"
#include "Options.h"
#include "cargo/CargoLevelCheck.h"
#include "cargo/CargoPoint.h"
#include "cargo/LoadingArea.h"
#include "cargo/StoreExit.h"
#include "cargo/UnLoadingArea.h"
#include "core/PlayerController.h"
#include "scene/Scene.h"
#include "support/RunGame.h"

using namespace engine;
using testing_support::runGame;

namespace {

// Gives an empty folder on every call. The process id and the tag keep runs and tests apart, and
// clearing before creating means files left under the same name can't be read as saved progress.
// The caller removes it.
std::filesystem::path tempFolder(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() / ("truckgame-cargo-" + std::to_string(::getpid()) + "-" + tag);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Each test gets a headless game of its own on a data folder named after the test. The folder is
// made as the fixture is constructed, so it exists before SetUp passes it to the game.
class CargoLevels : public ::testing::Test {
protected:
    void SetUp() override {
        app::Options o;
        o.headless = true;
        o.dataDir = data;
        o.assets = TRUCKGAME_PACKAGED_DIR;  // as the build packages them beside the binary
        game = app::makeGame(o);
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(data);
    }
    // Loading leaves the scene pending, activatePending switches to it, and one frame then runs
    // before a test reads it. A failed load is recorded but doesn't stop the test. Use the
    // returned scene only until the next open.
    Scene& open(int n) {
        auto& scenes = game->runtime->scenes();
        EXPECT_TRUE(scenes.loadScene(n)) << scenes.lastError();
        scenes.activatePending();
        game->runtime->frame(1.0f / 60);
        return *game->runtime->activeScene();
    }
    // Counts the scenes in the asset folder's list, while the game itself plays the packaged
    // assets, so both must hold the same scenes for the loop to cover them all.
    int buildSceneCount() {
        std::ifstream in(TRUCKGAME_ASSET_DIR "/scenes/build.json");
        return static_cast<int>(nlohmann::json::parse(in).at("scenes").size());
    }

    std::filesystem::path data = tempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<app::Game> game;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace

TEST_F(CargoLevels, EveryBuildScenesStocksFitTheTruck) {
    for (int n = 0; n < buildSceneCount(); ++n) {
        SCOPED_TRACE("scene " + std::to_string(n));
        Scene& s = open(n);
        const auto errors = game::cargoStockErrors(s);
        EXPECT_TRUE(errors.empty()) << joined(errors);
        if (n >= 1 && n <= 3) {
            EXPECT_FALSE(s.findObjectsOfType<game::LoadingArea>().empty());
            EXPECT_FALSE(s.findObjectsOfType<game::UnLoadingArea>().empty());
            EXPECT_FALSE(s.findObjectsOfType<game::StoreExit>().empty());
        }
    }
}

TEST_F(CargoLevels, TheCheckReportsAStockThatNeverLoadsOrLandsOffTheTruck) {
    Scene& s = open(1);
    auto* area = s.findObjectOfType<game::LoadingArea>();
    ASSERT_TRUE(area && area->Cargos);
    Transform& stock = *area->Cargos;
    // The numbers below rest on this count: one more piece makes 97, and 30 pieces leave 96 - 30 =
    // 66 slots.
    ASSERT_EQ(stock.childCount(), 96u);
    auto* counter = s.findObjectOfType<game::PlayerController>()->CargoPoint->getComponent<game::CargoPoint>();

    s.createObject("Extra", &stock);
    auto errors = game::cargoStockErrors(s);
    ASSERT_EQ(errors.size(), 1u) << joined(errors);
    EXPECT_NE(errors[0].find("'LoadingArea1': a stock of 97 is more than the 96 slots"), std::string::npos) << errors[0];

    while (stock.childCount() > 30) stock.child(stock.childCount() - 1)->setParent(nullptr);
    // The pieces taken off the end now lie at the scene's root, leaving 30. Those need the mount's
    // counter at 66, and it is still 0.
    errors = game::cargoStockErrors(s);
    ASSERT_EQ(errors.size(), 1u) << joined(errors);
    EXPECT_NE(errors[0].find("a stock of 30 lands off the truck: the mount's counter is 0"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("needs it at 66"), std::string::npos) << errors[0];

    // The same 30 pieces pass once the counter agrees, so a short stock is not an error by itself.
    counter->itemHoldingNo = 66;
    errors = game::cargoStockErrors(s);
    EXPECT_TRUE(errors.empty()) << joined(errors);
}

TEST(CargoLoop, EveryLevelOfACarefulRunEarnsAndTheTotalIsTheSumOfTheCountedEarnings) {
    const auto data = tempFolder("loop");
    // The report lies inside the data folder, so it has to be read before the folder is removed at
    // the end.
    const auto report = data / "report.json";
    const auto run = runGame("--headless --scene 1 --autopilot --levels 3 --report '" + report.string() + "' --data-dir '" + data.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(report);
    const auto r = nlohmann::json::parse(in);
    const auto& results = r.at("results");
    ASSERT_EQ(results.size(), 3u);
    int sum = 0;
    for (const auto& level : results) {
        EXPECT_EQ(level.at("result"), "Finish");
        EXPECT_EQ(level.at("score"), 960) << "a full stock of 96 unloaded at 10 a piece, level " << level.at("level");
        sum += level.at("score").get<int>();
    }
    // Three levels at 96 * 10 = 960 make 2880. A level counted twice or left out would break the
    // equality.
    EXPECT_EQ(r.at("store").at("TotalScore"), sum);
    std::filesystem::remove_all(data);
}
