// The headless harness as a user calls it: flags, the report, one-line errors.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "render/Png.h"
#include "support/RunGame.h"
#include "support/TempAssets.h"

using testing_support::runGame;
using testing_support::TempAssets;

namespace {

// Gives each test a folder named after it. A run puts its data and report there through path(),
// and the test reads the results back once the process has ended.
class Harness : public ::testing::Test {
protected:
    Harness() : files(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
    std::string path(const std::string& relative) const { return (files.root() / relative).string(); }
    // Works only after a run that was given path("r.json") as its report. A missing or cut-off
    // file makes the parser throw, which fails the test.
    nlohmann::json report() const {
        std::ifstream in(path("r.json"));
        return nlohmann::json::parse(in);
    }
    TempAssets files;
};

}  // namespace

TEST_F(Harness, ARunWritesItsReport) {
    const auto run = runGame("--headless --scene 0 --frames 120 --data-dir " + path("data") + " --report " + path("r.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto r = report();
    EXPECT_EQ(r["scene"], 0);
    EXPECT_EQ(r["sceneName"], "Start");
    EXPECT_EQ(r["frames"], 120);
    // No frame rate is given, so this also fixes the default: 120 frames make 2 seconds at 60
    // frames a second.
    EXPECT_NEAR(r["seconds"].get<double>(), 2.0, 1e-3);
    EXPECT_TRUE(r["store"].is_object());
    for (const char* k : {"mean", "p50", "p99", "max"}) EXPECT_TRUE(r["timing"][k].is_number()) << k;
    EXPECT_LE(r["timing"]["p50"].get<double>(), r["timing"]["max"].get<double>());
    EXPECT_TRUE(r["wallSeconds"].is_number());
}

TEST_F(Harness, SecondsAndFrameRateSetTheLengthOfTheRun) {
    const auto run = runGame("--headless --seconds 1.5 --fps 30 --data-dir " + path("data") + " --report " + path("r.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // 1.5 seconds at 30 frames a second are 45 frames.
    EXPECT_EQ(report()["frames"], 45);
}

// Each case is a command line with the exit code and the text it must give. In this table 2 stands
// for options refused as written, and 1 for a scene or input file that fails once the options have
// been accepted.
TEST_F(Harness, BadInputGivesAOneLineErrorAndANonZeroExit) {
    files.write("scenes/Bad.json", R"({"objects": [{"name": "Truck", "components": [{"type": "NoSuchThing"}]}]})");
    files.write("taps.txt", "0.5 down 10 10\nsoon up 10 10\n");
    const struct {
        const char* what;
        std::string args;
        int exitCode;
        std::string expected;
    } cases[] = {
        {"unknown flag", "--headless --turbo", 2, "unknown option '--turbo'"},
        {"bad number", "--headless --frames many", 2, "--frames expects a number"},
        {"missing value", "--headless --report", 2, "--report needs a value"},
        {"bad seed", "--headless --frames 1 --seed -3", 2, "--seed expects a number"},
        {"bad scene file", "--headless --frames 1 --scene-file " + path("scenes/Bad.json"), 1, "Bad.json: object 'Truck'"},
        {"scene the build lacks", "--headless --frames 1 --scene 42", 1, "no scene at index 42"},
        {"bad input file", "--headless --frames 1 --input " + path("taps.txt"), 1, "taps.txt:2: the time is not a number"},
        {"overlay headless", "--headless --debug-overlay", 2, "--debug-overlay needs the window mode"},
        {"context headless", "--headless --recreate-context-at 1", 2, "--recreate-context-at needs the window mode"},
        {"context time", "--recreate-context-at -1", 2, "--recreate-context-at expects 0 or more seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The data folder is appended to each case. After the bare --report this puts another flag
        // where the value should be, and the game must still say that the value is missing.
        const auto run = runGame(c.args + " --data-dir " + path("data"));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
        // Exactly one newline means the message ends its line and nothing else is printed around
        // it.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << "one line: " << run.output;
    }
}

TEST_F(Harness, HelpNamesEveryFlag) {
    const auto run = runGame("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* flag : {"--headless", "--scene", "--scene-file", "--frames", "--seconds", "--fps", "--input", "--data-dir", "--report"})
        EXPECT_NE(run.output.find(flag), std::string::npos) << flag;
}

// Stopped from outside, a run ends as a finished one does: its progress on the
// disk, its report written, and an exit code that says which signal stopped it.
TEST_F(Harness, SigtermAndSigintSaveTheRunAndExitWithTheSignal) {
    // The codes follow the shell's convention of 128 plus the signal number: SIGTERM is 15, giving
    // 143, and SIGINT is 2, giving 130.
    for (const auto& [signal, code] : {std::pair<std::string, int>{"TERM", 143}, {"INT", 130}}) {
        SCOPED_TRACE(signal);
        // Hides the fixture's folder of the same name. With a new folder for each signal, files
        // left by the first round cannot satisfy the second.
        TempAssets files("stopped-" + signal);
        const std::string dir = files.root().string();
        // The game runs in the background so that the shell learns its pid, and wait then passes
        // on the game's exit code. 36000 seconds of play keep the run from ending before the
        // signal comes. The dollar signs are escaped so that the inner shell expands them, not the
        // one that starts it.
        const auto run = testing_support::runCommand("sh -c \"'" TRUCKGAME_BINARY "' --headless --scene 1 --autopilot --seconds 36000 --data-dir '" +
                                                     dir + "/data' --report '" + dir + "/r.json' & pid=\\$!; sleep 1; kill -" + signal +
                                                     " \\$pid; wait \\$pid\"");
        EXPECT_EQ(run.exitCode, code) << run.output;
        EXPECT_NE(run.output.find("truckgame: stopped by signal"), std::string::npos) << run.output;
        std::ifstream reportFile(files.root() / "r.json"), progressFile(files.root() / "data" / "progress.json");
        ASSERT_TRUE(reportFile && progressFile) << run.output;
        const auto report = nlohmann::json::parse(reportFile);
        const auto progress = nlohmann::json::parse(progressFile);
        EXPECT_GT(report["frames"].get<int>(), 0);
        // Each integer on the disk must match the report, which shows that both were written from
        // the same final state.
        for (const auto& [key, value] : progress["ints"].items()) EXPECT_EQ(report["store"][key], value) << key;
        EXPECT_EQ(progress["ints"]["Level"], report["store"]["Level"]) << "what the run reached is on the disk";
    }
}

// A next level that cannot load ends the run as a failure naming the file,
// with "Level" where it was; the window shows what went wrong.
TEST_F(Harness, ANextLevelThatCannotLoadIsAnErrorAndLevelStaysWhereItWas) {
    const auto assets = files.root() / "assets";
    // The test spoils a level file, so it works on a copy and leaves the packaged assets whole for
    // the other tests.
    std::filesystem::copy(TRUCKGAME_PACKAGED_DIR, assets, std::filesystem::copy_options::recursive);
    // Opening the stream empties the existing file, and the temporary closes at the end of the
    // statement, so the broken JSON is on the disk before the game starts.
    std::ofstream(assets / "scenes" / "Level02.json") << "{\"objects\": [";
    // Both runs start at the first level with the autopilot and share the data folder, so the
    // window run begins with the progress the headless run left.
    const std::string common = "--scene 1 --autopilot --assets '" + assets.string() + "' --data-dir '" + path("data") + "' ";
    const auto headless = runGame("--headless --levels 2 " + common);
    EXPECT_EQ(headless.exitCode, 1) << headless.output;
    EXPECT_NE(headless.output.find("truckgame: the game could not load its next scene: " + assets.string() + "/scenes/Level02.json: invalid JSON"),
              std::string::npos)
        << headless.output;
    std::ifstream saved(path("data") + "/progress.json");
    // Had the level number been saved before the next scene was known to load, this would read 2.
    EXPECT_EQ(nlohmann::json::parse(saved)["ints"]["Level"], 1);

    // The window run needs no real screen or sound card: xvfb-run supplies a virtual display, and
    // the variables select software rendering and a silent audio driver.
    const auto window = runGame("--window-size 360x640 --screenshot '" + path("error.png") + "' --at 600 " + common,
                                "xvfb-run -a -s '-screen 0 1280x1400x24' env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(window.exitCode, 1) << window.output;
    engine::RgbaImage image;
    std::string error;
    ASSERT_TRUE(engine::readPng(path("error.png"), image, error)) << error;
    // The pixel at x = 20, y = 20, with 4 bytes to a pixel. In an image 360 wide its bytes begin
    // at (360 * 20 + 20) * 4 = 28880.
    const uint8_t* corner = &image.pixels[(static_cast<size_t>(image.width) * 20 + 20) * 4];
    EXPECT_EQ((std::array<int, 3>{corner[0], corner[1], corner[2]}), (std::array<int, 3>{0x40, 0x10, 0x18})) << "the error screen's backdrop";
}
