// The autopilot playing the real levels through the headless harness: its
// report and trace are what a player's run would leave behind.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/RunGame.h"
#include "support/TempAssets.h"

using nlohmann::json;
using testing_support::runGame;
using testing_support::TempAssets;

namespace {

class Autopilot : public ::testing::Test {
protected:
    Autopilot() : files(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
    std::string path(const std::string& relative) const { return (files.root() / relative).string(); }
    // Plays with the progress kept in `data` (a folder of this test).
    json play(const std::string& args, const std::string& data = "data") {
        const auto run = runGame("--headless --autopilot --data-dir " + path(data) + " --report " + path("r.json") +
                                 " --trace " + path("t.jsonl") + " " + args);
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
        std::ifstream in(path("r.json"));
        return json::parse(in);
    }
    std::vector<json> trace() const {
        std::vector<json> lines;
        std::ifstream in(path("t.jsonl"));
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }
    double timeOf(const std::string& event, const std::string& key, const std::string& value, int nth = 0) const {
        for (const json& l : trace())
            if (l["event"] == event && l[key] == value && nth-- == 0) return l["t"].get<double>();
        ADD_FAILURE() << "no " << event << " with " << key << " = " << value;
        return -1;
    }
    std::string readAsset(const std::string& relative) const {
        std::ifstream in(std::string(TRUCKGAME_ASSET_DIR) + "/" + relative);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TempAssets files;
};

}  // namespace

TEST_F(Autopilot, FinishesTheFirstThreeLevelsInOrderAndKeepsTheMoney) {
    const json r = play("--scene 1 --levels 3");
    ASSERT_EQ(r["results"].size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const json& res = r["results"][i];
        EXPECT_EQ(res["level"], i + 1);
        EXPECT_EQ(res["result"], "Finish");
        const double seconds = res["seconds"].get<double>() - (i ? r["results"][i - 1]["seconds"].get<double>() : 0);
        // Waits included: for cargo, and for pedestrians and crossing traffic; from level 2 on, also the
        // finish screen of the level before (its card after 1.5 s, the next scene 3 s after the press).
        EXPECT_GT(seconds, 35) << "level " << i + 1;
        EXPECT_LT(seconds, i ? 66 : 60) << "level " << i + 1;
    }
    EXPECT_EQ(r["store"]["Level"], 4);
    EXPECT_EQ(r["store"]["Money"], r["results"][2]["money"]);
    EXPECT_GT(r["results"][0]["money"].get<int>(), 0) << "money bales were collected";
    EXPECT_LE(r["results"][0]["money"].get<int>(), r["results"][1]["money"].get<int>());
    EXPECT_EQ(r["sceneName"], "Level04");
}

TEST_F(Autopilot, TheContinueButtonLoadsTheNextLevelThreeSecondsLaterAndTheRewardFourSeconds) {
    play("--scene 1 --levels 1");
    EXPECT_NEAR(timeOf("scene", "sceneName", "Level02") - timeOf("press", "action", "NextLevel"), 3.0, 0.05);
    const json r = play("--scene 1 --levels 1 --reward", "rewarded");
    EXPECT_NEAR(timeOf("scene", "sceneName", "Level02") - timeOf("press", "action", "RewardNextLevel"), 4.0, 0.05);
    EXPECT_EQ(r["results"][0]["result"], "Finish");
}

TEST_F(Autopilot, RetriesAfterACrashAndTheRetriedLevelCanBeFinished) {
    // Level 1 with a radar that the truck stands in at the start and whose limit
    // any readout breaks: the run dies there, and the retry reloads the real level.
    json level = json::parse(readAsset("scenes/Level01.json"));
    level["objects"].push_back({{"prefab", "Radar"},
                                {"name", "Trap"},
                                {"along", {{"route", "/Route"}, {"distance", 1}}},
                                {"components", {{{"type", "RadarValue"}, {"Limit", -1}}}}});
    files.write("Level01.json", level.dump());
    const json r = play("--scene-file " + path("Level01.json") + " --levels 2");
    ASSERT_EQ(r["results"].size(), 2u);
    EXPECT_EQ(r["results"][0]["result"], "Died");
    EXPECT_EQ(r["results"][1]["result"], "Finish");
    const double died = timeOf("state", "state", "Died");
    const double retry = timeOf("scene", "sceneName", "Level01", 1);
    EXPECT_GT(retry - died, 3.5) << "the retry tap waits for the game-over screen";
    EXPECT_LT(retry - died, 5.0);
}

TEST_F(Autopilot, TheLastLevelEndsInTheFinalScreenAndATouchReplaysIt) {
    std::filesystem::create_directories(path("data"));
    files.write("data/progress.json", R"({"version": 1, "ints": {"Level": 19}, "floats": {}})");
    const json r = play("--scene 19 --levels 2");
    ASSERT_EQ(r["results"].size(), 2u);
    EXPECT_EQ(r["results"][0]["result"], "Final");
    EXPECT_EQ(r["results"][1]["result"], "Final");
    EXPECT_EQ(r["results"][1]["level"], 19);
    EXPECT_EQ(r["store"]["Level"], 19) << "replaying does not change the level";
}

TEST_F(Autopilot, AStartFromTheStartScreenResumesTheSavedLevelWithTheMoneyKept) {
    // The first launch: the grant, the start button, level 1 finished.
    const json first = play("--scene 0 --levels 1");
    EXPECT_EQ(first["store"]["TimesLaunched"], 1);
    const int money = first["store"]["Money"];
    EXPECT_GT(money, 1200) << "the first-launch grant plus the bales of level 1";
    // A later launch: the start scene's button opens the saved level, and no second grant resets the money.
    const json r = play("--scene 0 --seconds 6");
    EXPECT_EQ(r["sceneName"], "Level02");
    EXPECT_EQ(r["level"], 2);
    EXPECT_GE(r["store"]["Money"].get<int>(), money);
    EXPECT_EQ(r["store"]["TimesLaunched"], 2);
}

TEST_F(Autopilot, HoldingTheWholeRunEndsInDiedAtTheFirstHazard) {
    // Level 1's one hazard is its radar (limit 80), 235 units along the route: a held finger passes it at 125.
    const json r = play("--scene 1 --levels 1 --reckless");
    ASSERT_EQ(r["results"].size(), 1u);
    EXPECT_EQ(r["results"][0]["result"], "Died");
    for (const json& l : trace())
        if (l["event"] == "state" && l["state"] == "Died") {
            EXPECT_GT(l["distance"].get<double>(), 230);
            EXPECT_LT(l["distance"].get<double>(), 255) << "at the radar";
            return;
        }
    ADD_FAILURE() << "the trace has no death";
}
