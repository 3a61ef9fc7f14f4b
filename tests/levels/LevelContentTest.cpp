// The levels as shipped: every scene of the build loads and runs, every
// level is laid out so the parts meet (route, companion, radars, sell wall,
// bales, finish approach and line, start screen), and a careful player
// drives levels 1 to 3 to their finish in 35 to 60 s each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cargo/CargoLevelCheck.h"
#include "cargo/CargoPoint.h"
#include "cargo/LoadingArea.h"
#include "cargo/StoreExit.h"
#include "cargo/UnLoadingArea.h"
#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "core/SceneValues.h"
#include "GameSetup.h"
#include "ShippedLevels.h"
#include "hazards/FinishCol.h"
#include "hazards/LevelRules.h"
#include "Options.h"
#include "scene/Scene.h"
#include "support/RunGame.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/IgnoreGameUI.h"

using namespace engine;
using testing_support::runGame;

namespace {

// A route holds a dock, a store and the run-out to the finish, and takes at
// most two minutes at the speed a careful player keeps on average.
constexpr float kMinRouteLength = 500;
constexpr float kCruisingSpeed = 20;
constexpr float kMaxSeconds = 120;
// The first levels, as a careful player plays them, from the level's load to its finish.
constexpr double kFirstLevelMinSeconds = 35, kFirstLevelMaxSeconds = 60;
constexpr int kLevelCount = game::FinishCol::kLastLevel;  // build indices 1 to 19; the garage comes after them

using testing_support::buildSceneCount;
using testing_support::tempFolder;
using Levels = testing_support::ShippedLevels;

// Where an object stands along the route, and how far it is from it.
struct OnRoute {
    float distance, offRoute;
};
OnRoute along(SplinePath& route, const GameObject& o) {
    const glm::vec3 p = o.transform().position();
    const float d = route.closestDistance(p);
    const glm::vec3 at = route.pointAtDistance(d, EndOfPath::Stop);
    return {d, glm::distance(glm::vec2(p.x, p.z), glm::vec2(at.x, at.z))};
}

}  // namespace

TEST(BuildScenes, EveryOneLoadsAndRunsHeadless) {
    const auto data = tempFolder("load");
    const int count = buildSceneCount();
    ASSERT_EQ(count, 21) << "the start scene, 19 levels and the garage";
    for (int n = 0; n < count; ++n) {
        const auto run = runGame("--headless --scene " + std::to_string(n) + " --frames 30 --data-dir '" + data.string() + "'");
        EXPECT_EQ(run.exitCode, 0) << "scene " << n << ": " << run.output;
    }
    std::filesystem::remove_all(data);
}

TEST_F(Levels, EachLevelHasItsPartsOnTheRoute) {
    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Scene& s = open(n);
        const auto players = s.findObjectsOfType<game::PlayerController>();
        ASSERT_EQ(players.size(), 1u);
        GameObject& truck = players[0]->gameObject();
        EXPECT_EQ(truck.tag(), "Truck");
        auto* follower = truck.getComponent<game::PathFollower>();
        ASSERT_NE(follower, nullptr);
        ASSERT_TRUE(follower->pathSource);
        SplinePath& route = *follower->pathSource;
        const float length = route.length();
        EXPECT_GE(length, kMinRouteLength);
        EXPECT_LE(length / kCruisingSpeed, kMaxSeconds) << "route of " << length;

        // The companion runs on the same road, 20 to 40 units ahead, at the truck's speed.
        const auto companions = s.findGameObjectsWithTag("FollowBox");
        ASSERT_EQ(companions.size(), 1u);
        auto* box = companions[0]->getComponent<game::FollowBox>();
        auto* follower2 = companions[0]->getComponent<game::PathFollower2>();
        ASSERT_TRUE(box && follower2 && follower2->pathSource);
        EXPECT_EQ(box->pathFollower.get(), follower);
        const glm::vec3 companionStart = follower2->pathSource->pointAtDistance(0, EndOfPath::Stop);
        const float lead = route.closestDistance(companionStart);
        EXPECT_GE(lead, 20);
        EXPECT_LE(lead, 40);
        EXPECT_LT(glm::distance(companionStart, route.pointAtDistance(lead, EndOfPath::Stop)), 0.5f);

        // Radars the careful player can keep, a sell wall and money bales, all where the truck passes.
        float lastHazard = 0;
        const auto radars = s.findGameObjectsWithTag("RadarStart");
        EXPECT_GE(radars.size(), 1u);
        for (GameObject* r : radars) {
            auto* value = r->getComponent<game::RadarValue>();
            ASSERT_NE(value, nullptr);
            EXPECT_GE(value->Limit, 60);
            EXPECT_LE(value->Limit, 90);
            EXPECT_LT(along(route, *r).offRoute, 0.5f) << r->name();
            lastHazard = std::max(lastHazard, along(route, *r).distance);
        }
        const auto walls = s.findGameObjectsWithTag("SellWall");
        ASSERT_EQ(walls.size(), 1u);
        EXPECT_NE(walls[0]->getComponent<game::WallValue>(), nullptr);
        EXPECT_LT(along(route, *walls[0]).offRoute, 0.5f);
        lastHazard = std::max(lastHazard, along(route, *walls[0]).distance);
        const auto bales = s.findGameObjectsWithTag("MoneyBale");
        EXPECT_GE(bales.size(), 10u);
        for (GameObject* b : bales) EXPECT_LT(along(route, *b).offRoute, 2.0f) << b->name() << ": the truck must drive through it";

        // The finish approach comes after everything else, the line 40 to 60 units after it, on a run-out
        // straight along world x = 0 (the run-out's steering keeps the truck within 1.6 of it).
        const auto approaches = s.findGameObjectsWithTag("FinishAreaEnter");
        const auto lines = s.findObjectsOfType<game::FinishCol>();
        ASSERT_EQ(approaches.size(), 1u);
        ASSERT_EQ(lines.size(), 1u);
        const float approach = along(route, *approaches[0]).distance;
        const float line = along(route, lines[0]->gameObject()).distance;
        EXPECT_GT(approach, lastHazard);
        EXPECT_GE(line - approach, 40);
        EXPECT_LE(line - approach, 60);
        EXPECT_LT(line + 10, length);
        for (float d = approach - 10; d <= line + 10; d += 1) EXPECT_LE(std::abs(route.pointAtDistance(d).x), 1.6f) << "at " << d;

        // Before the first touch, the middle and lower screen are free: a touch there starts the run.
        const glm::vec2 screen = game->runtime->input().screenSize();
        for (const glm::vec2 f : {glm::vec2(0.5f, 0.5f), glm::vec2(0.2f, 0.3f), glm::vec2(0.8f, 0.15f), glm::vec2(0.5f, 0.7f)})
            for (const UiHit& hit : raycastUI(s, f * screen))
                EXPECT_NE(hit.gameObject->getComponent<IgnoreGameUI>(), nullptr) << hit.gameObject->name() << " blocks the start touch";
        EXPECT_NE(s.find("ScoreText"), nullptr);
    }
}

// A level built ahead while the one before it runs has the scenery of the
// same level loaded at once: the same templates, places, turns and sizes.
TEST_F(Levels, ALevelBuiltAheadHasTheSceneryOfOneLoadedAtOnce) {
    struct Piece {
        std::string name;
        glm::vec3 position, scale;
        glm::quat rotation;
        bool operator==(const Piece&) const = default;
    };
    const auto scenery = [&] {
        std::vector<Piece> out;
        Transform& parent = game->runtime->activeScene()->find("Scenery")->transform();
        for (size_t i = 0; i < parent.childCount(); ++i) {
            const Transform& t = *parent.child(i);
            out.push_back({t.gameObject().name(), t.position(), t.localScale(), t.rotation()});
        }
        return out;
    };
    open(17);
    for (int i = 0; i < 300; ++i) game->runtime->frame(1.0f / 60);  // level 18 is built ahead meanwhile
    const auto ahead = scenery();
    open(18);
    const auto builtAhead = scenery();
    open(18);  // a restart: built from the file there and then
    const auto atOnce = scenery();
    EXPECT_GT(builtAhead.size(), 50u);  // enough scenery that the comparison below means something
    EXPECT_FALSE(ahead == builtAhead) << "level 17's scenery is not level 18's";
    ASSERT_EQ(builtAhead.size(), atOnce.size());
    for (size_t i = 0; i < atOnce.size(); ++i) EXPECT_TRUE(builtAhead[i] == atOnce[i]) << "piece " << i << " " << atOnce[i].name;
}

TEST_F(Levels, EveryBuildSceneMeetsTheHazardRules) {
    // Full pedestrian lists, exits that point at a CrossWalk, trains with two signs, spawners
    // with four templates and a despawn trigger at the end of every path.
    const int count = buildSceneCount();
    for (int n = 0; n < count; ++n) {
        SCOPED_TRACE("scene " + std::to_string(n));
        for (const std::string& problem : game::hazardLevelProblems(open(n))) ADD_FAILURE() << problem;
    }
}

TEST_F(Levels, WhileDrivingTheGaugeShowsTheThrottle) {
    // Game flow and throttle both write the slider every frame; the level's object order lets the throttle's value show.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Scene& s = open(n);
        auto& input = game->runtime->input();
        input.queue({PointerEvent::Kind::Down, 0, input.screenSize() * 0.5f});
        for (int f = 0; f < 60; ++f) game->runtime->frame(1.0f / 60);
        auto* player = s.findObjectOfType<game::PlayerController>();
        ASSERT_EQ(player->playerstate, game::PlayerController::PlayerState::Playing);
        auto* slider = s.findByPath("/LevelUI/Play/Gauge")->getComponent<Slider>();
        ASSERT_NE(slider, nullptr);
        EXPECT_GT(slider->value(), 0.1f);
        // The throttle shows "Fill" as the frame began; this frame's step may have moved it on by one.
        EXPECT_NEAR(slider->value(), std::clamp(game->runtime->store().getFloat("Fill"), 0.0f, 1.0f), 0.0081f);
        input.queue({PointerEvent::Kind::Up, 0, input.screenSize() * 0.5f});
        game->runtime->frame(1.0f / 60);
    }
}

TEST(Playthrough, ACarefulPlayerFinishesLevelsOneToThreeInUnderAMinuteEach) {
    const auto data = tempFolder("play");
    const auto trace = data / "trace.jsonl";
    const auto run = runGame("--headless --scene 1 --autopilot --levels 3 --trace '" + trace.string() + "' --data-dir '" + data.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(trace);
    // From the level's first frame (its start screen) to the finish line: the
    // cargo's waits and the hazards' are part of the level.
    std::map<int, double> started, finished;
    std::vector<std::string> results;
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        if (e.at("event") != "state") continue;
        const int level = e.at("level");
        const std::string state = e.at("state");
        if (!started.count(level)) started[level] = e.at("t");
        if (state == "Finish" || state == "Died") {
            finished[level] = e.at("t");
            results.push_back(state);
        }
    }
    EXPECT_EQ(results, (std::vector<std::string>{"Finish", "Finish", "Finish"}));
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(started.count(level) && finished.count(level));
        const double seconds = finished[level] - started[level];
        EXPECT_GE(seconds, kFirstLevelMinSeconds);
        EXPECT_LE(seconds, kFirstLevelMaxSeconds);
    }
    std::filesystem::remove_all(data);
}

namespace {
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}
}  // namespace

// The cargo loop: every build scene's stocks fit the truck's grid as the truck
// meets them, and a careful player's levels 1 to 3 each earn a score that the
// finish screen counts into the total.
TEST_F(Levels, EveryBuildScenesStocksFitTheTruck) {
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

TEST_F(Levels, TheCheckReportsAStockThatNeverLoadsOrLandsOffTheTruck) {
    Scene& s = open(1);
    auto* area = s.findObjectOfType<game::LoadingArea>();
    ASSERT_TRUE(area && area->Cargos);
    Transform& stock = *area->Cargos;
    ASSERT_EQ(stock.childCount(), 96u);
    auto* counter = s.findObjectOfType<game::PlayerController>()->CargoPoint->getComponent<game::CargoPoint>();

    s.createObject("Extra", &stock);
    auto errors = game::cargoStockErrors(s);
    ASSERT_EQ(errors.size(), 1u) << joined(errors);
    EXPECT_NE(errors[0].find("'LoadingArea1': a stock of 97 is more than the 96 slots"), std::string::npos) << errors[0];

    while (stock.childCount() > 30) stock.child(stock.childCount() - 1)->setParent(nullptr);
    errors = game::cargoStockErrors(s);
    ASSERT_EQ(errors.size(), 1u) << joined(errors);
    EXPECT_NE(errors[0].find("a stock of 30 lands off the truck: the mount's counter is 0"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("needs it at 66"), std::string::npos) << errors[0];

    counter->itemHoldingNo = 66;
    errors = game::cargoStockErrors(s);
    EXPECT_TRUE(errors.empty()) << joined(errors);
}

TEST_F(Levels, TheCheckCountsTheTruckEmptyAgainPastAStoreExit) {
    Scene& s = open(1);
    auto* player = s.findObjectOfType<game::PlayerController>();
    auto& route = *player->getComponent<game::PathFollower>()->pathSource;
    const auto* loading = s.findObjectOfType<game::LoadingArea>();
    ASSERT_TRUE(loading);
    ASSERT_TRUE(game::cargoStockErrors(s).empty());
    // Just past the first (full) stock a store exit, then a second full stock:
    // it fits only because the exit emptied the counter.
    const float at = route.closestDistance(loading->transform().position());
    GameObject& gate = s.createObject("ExitAgain");
    gate.transform().setPosition(route.pointAtDistance(at + 10));
    gate.addComponent<game::StoreExit>().cargosPoint = engine::Ref<GameObject>(&*player->CargoPoint);
    GameObject& again = s.createObject("LoadingAgain");
    again.transform().setPosition(route.pointAtDistance(at + 20));
    GameObject& stock = s.createObject("Stock");
    for (int i = 0; i < 96; ++i) s.createObject("Piece", &stock.transform());
    auto& area = again.addComponent<game::LoadingArea>();
    area.Cargos = engine::Ref<Transform>(&stock.transform());
    area.cargoPoint = engine::Ref<GameObject>(&*player->CargoPoint);
    const auto errors = game::cargoStockErrors(s);
    EXPECT_TRUE(errors.empty()) << joined(errors);
}

TEST(CargoLoop, EveryLevelOfACarefulRunEarnsAndTheTotalIsTheSumOfTheCountedEarnings) {
    const auto data = tempFolder("loop");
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
    EXPECT_EQ(r.at("store").at("TotalScore"), sum);
    std::filesystem::remove_all(data);
}
