// The game reads its assets from the packaged folder beside its binary, never
// from the source tree: a copy of the binary and that folder, somewhere else,
// is a whole game; a file missing from it is named in the error.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/RunGame.h"
#include "support/TempAssets.h"

namespace {

namespace fs = std::filesystem;

class PackagedAssets : public ::testing::Test {
protected:
    PackagedAssets() {
        fs::create_directories(game);
        fs::copy_file(TRUCKGAME_BINARY, game / "truckgame");
        fs::copy(TRUCKGAME_PACKAGED_DIR, game / "assets", fs::copy_options::recursive);
    }
    testing_support::GameRun run(const std::string& args) {
        return testing_support::runCommand("cd '" + files.root().string() + "' && '" + (game / "truckgame").string() + "' " + args +
                                           " --data-dir '" + (files.root() / "data").string() + "'");
    }
    testing_support::TempAssets files{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    fs::path game = files.root() / "installed";
};

TEST_F(PackagedAssets, ACopyOfTheBinaryAndItsAssetsFolderPlaysALevel) {
    const fs::path report = files.root() / "r.json";
    const auto r = run("--headless --scene 1 --autopilot --seconds 20 --report '" + report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(report);
    const auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["sceneName"], "Level01");
    EXPECT_EQ(j["state"], "Playing") << "the autopilot drives it";
}

TEST_F(PackagedAssets, AFileMissingFromThePackageIsNamed) {
    fs::remove(game / "assets" / "prefabs" / "Radar.json");
    const auto r = run("--headless --scene 1 --frames 1");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find((game / "assets" / "prefabs" / "Radar.json").string()), std::string::npos) << r.output;
}

}  // namespace
