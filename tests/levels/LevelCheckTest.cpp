// `--check-levels` on the shipped build, and on a build whose level lacks
// parts every level needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "support/RunGame.h"
#include "support/TempAssets.h"

using testing_support::runGame;
using testing_support::TempAssets;

namespace {

// The result column of each table row, by level.
std::map<int, std::string> results(const std::string& output) {
    std::map<int, std::string> out;
    // Takes the number in the first column and the single word in the fifth, so "| 3 | a | b | c |
    // Finish |" gives out[3] = "Finish". A line with no number there, such as a heading, is passed
    // over, and so is a row whose result is more than one word.
    const std::regex row(R"(^\|\s+(\d+) \|[^|]*\|[^|]*\|[^|]*\| (\S+)\s*\|)");
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (std::smatch m; std::regex_search(line, m, row)) out[std::stoi(m[1])] = m[2];
    return out;
}

}  // namespace

TEST(LevelCheck, EveryShippedLevelPassesAndTheAutopilotFinishesIt) {
    TempAssets data("level-check-data");
    const auto run = runGame("--check-levels --data-dir '" + data.root().string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto rows = results(run.output);
    // Stops at a short table here, since rows.at() below throws for a level that has no row.
    ASSERT_EQ(rows.size(), 19u) << run.output;
    for (int level = 1; level <= 18; ++level) EXPECT_EQ(rows.at(level), "Finish") << "level " << level;
    EXPECT_EQ(rows.at(19), "Final");
    EXPECT_NE(run.output.find("All levels pass."), std::string::npos);
}

TEST(LevelCheck, ALevelWithoutItsFinishLineOrCompanionFailsTheCheck) {
    TempAssets assets("level-check");
    std::filesystem::copy(TRUCKGAME_ASSET_DIR "/prefabs", assets.root() / "prefabs", std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // copy_file makes no folders, so scenes/ must already be in the temporary folder.
    std::filesystem::copy_file(TRUCKGAME_ASSET_DIR "/scenes/Start.json", assets.root() / "scenes/Start.json");
    // A packaged assets folder holds the sound clips too.
    std::filesystem::copy(TRUCKGAME_PACKAGED_DIR "/audio", assets.root() / "audio", std::filesystem::copy_options::recursive);
    std::ifstream in(TRUCKGAME_ASSET_DIR "/scenes/Level01.json");
    nlohmann::json level = nlohmann::json::parse(in);
    auto& objects = level["objects"];
    // Erasing from the array invalidates the iterator, so the loop goes on from the one erase()
    // returns and steps forward only past objects it keeps. An object without a "prefab" key reads
    // as "" and stays.
    for (auto it = objects.begin(); it != objects.end();)
        it = (it->value("prefab", "") == "FinishLine" || it->value("prefab", "") == "FollowBox") ? objects.erase(it) : it + 1;
    assets.write("scenes/Level01.json", level.dump());
    // Start.json takes build index 0 and the cut-down level index 1, hence "scene 1" in the
    // messages below.
    assets.write("scenes/build.json", R"({"scenes": ["Start.json", "Level01.json"]})");

    const auto run = runGame("--check-levels --assets '" + assets.root().string() + "' --data-dir '" + assets.root().string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("FAIL scene 1: needs one finish line (FinishCol), has 0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("FAIL scene 1: needs one companion tagged \"FollowBox\", has 0"), std::string::npos) << run.output;
    EXPECT_EQ(results(run.output).size(), 1u) << "the level still gets its row: " << run.output;
}
