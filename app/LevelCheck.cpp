/*
 * Loads the scenes of the build list one after another, plays the levels with the autopilot and
 * prints a table, the warning times and the faults. runLevelCheck drives it: openLevel makes a new
 * game for a scene, survey counts what stands in it, play runs it to its first result, and
 * surveyWarnings loads the level again for the sign distances. They share a Row, which gathers a
 * level's figures and errors; the errors are then copied into one fault list, which decides the
 * exit code. The order matters, since play uses up the scene that survey reads.
 */
#include "LevelCheck.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "GameSetup.h"
#include "LevelRequirements.h"
#include "Options.h"
#include "RunReport.h"
#include "RunSession.h"
#include "WarningLeads.h"
#include "cargo/CargoLevelCheck.h"
#include "cargo/LoadingArea.h"
#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "core/ProgressKeys.h"
#include "core/SceneValues.h"
#include "core/Tags.h"
#include "hazards/CrossWalk.h"
#include "hazards/FinishCol.h"
#include "hazards/LevelRules.h"
#include "hazards/Traffic.h"
#include "hazards/Train.h"
#include "path/SplinePath.h"
#include "scene/Scene.h"
#include "spdlog/spdlog.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// A careful run of the longest level with every stop takes a few minutes; ten is a hang.
constexpr double kMaxRunSeconds = 600;

// What is known of one level. The defaults are what the table shows for a level that was not
// played: a result of "-" with zero score and time. A run that was played but gave no result has
// "none" instead.
struct Row {
    int level = 0;
    float routeLength = 0;
    std::map<std::string, int> hazards;
    int stock = 0;
    int stops = 0;
    std::string result = "-";
    int score = 0;
    double seconds = 0;
    double p99 = 0;
    double loadMs = 0;
    std::vector<WarningLead> leads;
    std::vector<std::string> errors;
};

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Must run before play, which drives on until another scene is up. Without a player on a path the
// route length stays 0.
void survey(engine::Scene& scene, Row& row) {
    if (auto* player = scene.findObjectOfType<game::PlayerController>())
        if (auto* follower = player->getComponent<game::PathFollower>(); follower && follower->pathSource)
            row.routeLength = follower->pathSource->length();
    row.hazards["radar"] = static_cast<int>(scene.findObjectsOfType<game::RadarValue>().size());
    row.hazards["crosswalk"] = static_cast<int>(scene.findObjectsOfType<game::CrossWalk>().size());
    // Two spawner types share the one traffic figure, so a level with 2 of the first and 1 of the
    // second shows 3T.
    row.hazards["traffic"] = static_cast<int>(scene.findObjectsOfType<game::CarInstantiate>().size() +
                                              scene.findObjectsOfType<game::CarInstantiate3Way>().size());
    row.hazards["rail"] = static_cast<int>(scene.findObjectsOfType<game::TrainPoint>().size());
    row.hazards["machine"] = static_cast<int>(scene.findObjectsOfType<game::EnvExcavator>().size());
    row.hazards["wall"] = static_cast<int>(scene.findGameObjectsWithTag(game::tags::SellWall).size());
    row.hazards["bale"] = static_cast<int>(scene.findGameObjectsWithTag(game::tags::MoneyBale).size());
    for (const game::LoadingArea* area : scene.findObjectsOfType<game::LoadingArea>()) {
        ++row.stops;
        // The stock is the number of children under Cargos; an area without that object still
        // counts as a stop but adds no pieces.
        if (area->Cargos) row.stock += static_cast<int>(area->Cargos->childCount());
    }
}

// Lets the autopilot play until the level's run ends and the next scene is up.
void play(Game& game, const Options& options, Row& row) {
    engine::Runtime& runtime = *game.runtime;
    Options o = options;
    o.autopilot = true;
    // The plan's limit is the time limit at 60 steps a second: 600 * 60 = 36000.
    RunSession session(game, o, levelCheckPlan(static_cast<size_t>(kMaxRunSeconds * 60)));
    if (!session.start()) {
        row.errors.push_back(session.error());
        return;
    }
    // Two conditions end the loop: the simulated clock reaching the limit, or the session saying
    // it has no more to do. The clock is the game's, so a slow machine does not cut a run short.
    while (runtime.time().time() < kMaxRunSeconds && session.step()) {
    }
    session.finish();
    row.p99 = timingReport(session.frameMs())["p99"].get<double>();
    const std::vector<RunResult>& results = session.observer()->results();
    if (results.empty()) {
        row.result = "none";
        row.seconds = runtime.time().time();
        row.errors.push_back("the autopilot's run did not end within " + std::to_string(static_cast<int>(kMaxRunSeconds)) + " s");
        return;
    }
    // Only the first result counts; whatever the session recorded after it is not looked at.
    const RunResult& r = results.front();
    row.result = r.result;
    row.score = r.score;
    row.seconds = r.seconds;
    // The last level ends the game, so it reports "Final" where the earlier ones report "Finish".
    // The time limits are checked only when the ending was the right one, since the length of a
    // failed run says nothing about the level.
    const std::string expected = row.level < game::FinishCol::kLastLevel ? "Finish" : "Final";
    if (r.result != expected) row.errors.push_back("the autopilot's run ended in " + r.result + ", not " + expected);
    else
        for (const std::string& e : levelTimeErrors(row.level, r.seconds)) row.errors.push_back(e);
}

// Builds the hazards column from the counts that are not zero, in the order of the list below and
// not the map's alphabetical one: 2 radars and 1 rail crossing give "2R 1X", and none at all gives
// "-".
std::string hazardCell(const Row& row) {
    std::string s;
    static const std::pair<const char*, const char*> kinds[] = {{"radar", "R"}, {"crosswalk", "W"}, {"traffic", "T"}, {"rail", "X"},
                                                                {"machine", "M"}, {"wall", "S"}, {"bale", "B"}};
    for (const auto& [kind, letter] : kinds) {
        // A kind the survey did not enter reads as 0; at alone would throw for it.
        const int n = row.hazards.count(kind) ? row.hazards.at(kind) : 0;
        if (n == 0) continue;
        if (!s.empty()) s += " ";
        s += std::to_string(n) + letter;
    }
    return s.empty() ? "-" : s;
}

// The widths match the header printed by runLevelCheck, so change both together. A hazard cell
// over 24 characters pushes the later columns right, and snprintf cuts a line that would not fit
// the buffer.
void printRow(const Row& r) {
    char line[256];
    std::snprintf(line, sizeof line, "| %5d | %7.0f | %-24s | %4d/%d | %-6s | %5d | %7.1f | %7.3f | %7.2f |", r.level, r.routeLength,
                  hazardCell(r).c_str(), r.stock, r.stops, r.result.c_str(), r.score, r.seconds, r.p99, r.loadMs);
    std::cout << line << "\n";
}

// Every template in the prefabs folder, built once on its own: a load does not
// check the templates it names, and a fault in one that only a field names (a
// spawner's car) would otherwise show only when a copy of it is made.
void checkPrefabs(const Options& options, const std::filesystem::path& data, std::vector<std::string>& faults) {
    Options o = options;
    o.headless = true;
    std::filesystem::create_directories(data);
    o.dataDir = data;
    auto game = makeGame(o);
    const std::filesystem::path folder = game->runtime->assetDir() / "prefabs";
    std::error_code error;
    std::vector<std::string> names;
    // With the error code, a folder that cannot be opened gives an empty loop and not an
    // exception; the code is turned into a fault below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    if (error) faults.push_back("prefabs: cannot list " + folder.string() + ": " + error.message());
    // Directory order is unspecified, so sorting keeps the faults in the same order from run to
    // run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // Caught for each template by itself, so one bad template does not hide the faults of
        // those after it.
        try {
            game->runtime->loader().checkPrefab(name);
        } catch (const std::exception& e) {
            faults.push_back("prefab " + name + ": " + e.what());
        }
    }
}

// How early each hazard is announced, surveyed on a load of its own (the survey drives over the scene).
void surveyWarnings(const Options& options, const std::filesystem::path& data, Row& row) {
    double loadMs = 0;
    std::string error;
    auto game = openLevel(options, data, row.level, row.level, loadMs, error);
    if (!game) return row.errors.push_back("the warning survey could not load the level: " + error);
    row.leads = warningLeads(*game->runtime);
    // The game is closed before the folder it keeps its progress in is deleted. The leads are
    // already in the row and outlive it.
    game.reset();
    std::filesystem::remove_all(data);
    for (const WarningLead& l : row.leads) {
        char line[200];
        // A negative lead means the warning is never in view. Otherwise the lead must be at least
        // kWarningLeadSeconds, and one that is exactly equal passes.
        if (l.seconds < 0)
            std::snprintf(line, sizeof line, "no warning of '%s' is ever in view before the truck reaches it", l.hazard.c_str());
        else if (l.seconds < kWarningLeadSeconds)
            std::snprintf(line, sizeof line, "the warning of '%s' is in view %.1f s before the truck reaches it at top speed (at %s); it needs %.0f s",
                          l.hazard.c_str(), l.seconds, l.shape.c_str(), kWarningLeadSeconds);
        else
            continue;
        row.errors.push_back(line);
    }
}

void printLeads(const std::vector<Row>& rows) {
    std::cout << "\nWarnings: seconds from a hazard's warning sign (and HUD icon) first in view to the truck reaching it at top speed,\n"
                 "the least over the screen shapes 1080x1920, 1080x2340, 1536x2048 and 1280x720.\n\n"
                 "| level | hazard           | kind      |  at   | lead s | least at  |\n"
                 "|-------|------------------|-----------|-------|--------|-----------|\n";
    for (const Row& r : rows)
        for (const WarningLead& l : r.leads) {
            char line[160];
            std::snprintf(line, sizeof line, "| %5d | %-16s | %-9s | %5.0f | %6.1f | %-9s |", r.level, l.hazard.c_str(), l.kind.c_str(), l.distance,
                          l.seconds, l.shape.c_str());
            std::cout << line << "\n";
        }
}

}  // namespace

std::unique_ptr<Game> openLevel(const Options& base, const std::filesystem::path& data, int n, int level, double& loadMs,
                                std::string& error) {
    // Progress left by an earlier run would change what the level starts with, so the folder is
    // emptied before the game is made on it.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Options o = base;
    o.headless = true;
    o.dataDir = data;
    o.scene = n;
    auto game = makeGame(o);
    // Set before the scene loads, so that whatever reads the reached level while loading finds
    // this value.
    if (level > 0) game->runtime->store().setInt(game::keys::Level, level);
    // From cold: the level before may have sampled this one's routes ahead.
    engine::forgetSampledRoutes();
    // The clock starts once the game itself is made, so load time covers the scene and its first
    // frame but not the setup of the runtime. On failure loadMs is left as the caller had it.
    const auto t0 = Clock::now();
    if (!loadFirstScene(*game, o, error)) return nullptr;
    // The first frame runs the first-frame hooks (and the layout the rules look
    // at): the player waits for it as for the build, so it counts as load.
    game->runtime->frame(1.0f / 60);
    loadMs = msSince(t0);
    return game;
}

int runLevelCheck(const Options& options) {
    // The table is the output; faults are collected into it, not logged on the way.
    const auto logLevel = spdlog::get_level();
    // Logging is switched off for the whole process; the destructor of restore puts the old level
    // back on every way out, the early return included.
    spdlog::set_level(spdlog::level::off);
    struct RestoreLog {
        spdlog::level::level_enum level;
        ~RestoreLog() { spdlog::set_level(level); }
    } restore{logLevel};
    // The process id keeps two checks running at once from emptying each other's folders when no
    // data folder was given.
    const auto data = options.dataDir ? *options.dataDir / "level-check"
                                      : std::filesystem::temp_directory_path() / ("truckgame-level-check-" + std::to_string(::getpid()));
    int sceneCount = 0;
    try {
        Options o = options;
        o.headless = true;
        std::filesystem::create_directories(data);
        o.dataDir = data;
        // This game is made only to read the length of the build list, and is destroyed at the end
        // of the statement.
        sceneCount = static_cast<int>(makeGame(o)->runtime->scenes().buildList().files.size());
    } catch (const std::exception& e) {
        std::cerr << "truckgame: " << e.what() << "\n";
        return 1;
    }
    std::cout << "Hazards: R radar, W crosswalk, T traffic spawner, X railway crossing, M roadside machine, S sell wall, B money bale.\n"
                 "Stock: cargo pieces over all loading areas / loading stops. Time: simulated seconds. p99 and load: wall-clock ms.\n\n"
                 "| level |  route  | hazards                  | stock  | result | score |  time s | p99 ms  | load ms |\n"
                 "|-------|---------|--------------------------|--------|--------|-------|---------|---------|---------|\n";
    std::vector<Row> rows;
    std::vector<std::string> faults;
    for (int n = 0; n < sceneCount; ++n) {
        // Scene 0 and scenes past the last level are loaded and held to the cargo and hazard
        // rules, but are not played and get no table row.
        const bool isLevel = n >= 1 && n <= game::FinishCol::kLastLevel;
        Row row;
        row.level = n;
        std::string error;
        std::unique_ptr<Game> game;
        // A load can fail by exception or by a null game with error set. Both end as one fault for
        // the scene, and the loop goes on to the next.
        try {
            game = openLevel(options, data / std::to_string(n), n, isLevel ? n : 0, row.loadMs, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!game) {
            faults.push_back("scene " + std::to_string(n) + ": " + error);
            continue;
        }
        // Belongs to the running game: do not use this reference after play, which moves on to
        // another scene, or after game.reset().
        engine::Scene& scene = *game->runtime->activeScene();
        for (const std::string& e : game::cargoStockErrors(scene)) row.errors.push_back(e);
        for (const std::string& e : game::hazardLevelProblems(scene)) row.errors.push_back(e);
        if (isLevel) {
            const auto missing = levelRequirementErrors(scene);
            row.errors.insert(row.errors.end(), missing.begin(), missing.end());
            survey(scene, row);
            // A level without its parts cannot be played to an end: the faults say why.
            if (missing.empty()) {
                play(*game, options, row);
                // The played game is let go before the survey opens its own, so the two are not
                // alive together.
                game.reset();
                surveyWarnings(options, data / (std::to_string(n) + "-warnings"), row);
            }
            printRow(row);
            // Copied, not moved, because the row's errors are still read just below.
            rows.push_back(row);
        }
        for (const std::string& e : row.errors) faults.push_back("scene " + std::to_string(n) + ": " + e);
        // Does nothing for a level already played. For the others it closes the game before its
        // folder is removed.
        game.reset();
        std::filesystem::remove_all(data / std::to_string(n));
    }
    checkPrefabs(options, data / "prefabs", faults);
    // A data folder named by the user is left in place; only the temporary one is removed whole.
    if (!options.dataDir) std::filesystem::remove_all(data);
    printLeads(rows);
    std::cout << "\n";
    for (const std::string& f : faults) std::cout << "FAIL " << f << "\n";
    std::cout << (faults.empty() ? "All levels pass.\n" : std::to_string(faults.size()) + " faults.\n");
    // One fault of any kind, a template's included, is enough for exit code 1.
    return faults.empty() ? 0 : 1;
}

}  // namespace app
