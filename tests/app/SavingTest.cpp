// The game binary when its progress cannot be saved: a clear error, a
// non-zero exit of a headless run, one message per cause, and the notice on
// the start screen in the window.
#include <gtest/gtest.h>

#include <fstream>

#include "render/Png.h"
#include "support/RunGame.h"
#include "support/TempAssets.h"

using testing_support::runCommand;
using testing_support::runGame;

namespace {

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class Saving : public ::testing::Test {
protected:
    Saving() : files(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
    std::string data() const { return (files.root() / "data").string(); }
    testing_support::TempAssets files;
};

}  // namespace

TEST_F(Saving, AHeadlessRunWhoseProgressIsNotSavedSaysWhyOnceAndExitsWithOne) {
    const std::string level = "--headless --scene 1 --seconds 3 --data-dir '" + data() + "'";
    const std::string bin = "'" TRUCKGAME_BINARY "' ";
    const struct {
        const char* what;
        std::function<void()> setup;
        std::string command;
        std::string said;
    } cases[] = {
        {"no data folder", [] {}, bin + "--headless --frames 1 --data-dir ''", "--data-dir needs a folder"},
        {"the file is a folder", [&] { std::filesystem::create_directories(files.root() / "data" / "progress.json"); },
         bin + level, "is a folder, not a file"},
        {"the disk takes no more", [] {}, "sh -c \"ulimit -f 0; exec " + bin + level + "\"", "File too large"},
        {"another copy of the game", [&] { std::filesystem::create_directories(files.root() / "data"); },
         "flock '" + data() + "/progress.lock' " + bin + level, "another copy of the game is using"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(files.root() / "data");
        c.setup();
        const auto run = runCommand(c.command);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_GE(count(run.output, c.said), 1) << run.output;
        EXPECT_LE(count(run.output, c.said), 2) << "said in the log once, and in the exit line: " << run.output;
    }
    std::filesystem::remove_all(files.root() / "data");
    const auto fine = runGame(level);
    EXPECT_EQ(fine.exitCode, 0) << fine.output;
}

// Every file a run writes is checked to its close: a full disk is the run's
// error and its exit code, never a success.
TEST_F(Saving, AHeadlessRunWhoseFilesCannotBeWrittenSaysWhichAndExitsWithOne) {
    const std::string level = "--headless --scene 1 --seconds 2 --data-dir '" + data() + "' ";
    // The gear, its group's settings button, the 30 fps button and done on the level's screen: the panel saves when it closes.
    files.write("settings-taps.txt", "0.5 down 96 110\n0.55 up 96 110\n0.6 down 246 520\n0.65 up 246 520\n0.7 down 370 1070\n0.75 up 370 1070\n0.9 down 540 1395\n0.95 up 540 1395\n");
    const struct {
        const char* what;
        std::string args;
        std::string said;
    } cases[] = {
        {"the report", "--report /dev/full", "truckgame: the report was not written: cannot write /dev/full: No space left on device"},
        {"the trace", "--trace /dev/full", "truckgame: the trace was not written: cannot write /dev/full"},
        {"the recording", "--record /dev/full", "truckgame: the recording was not written: cannot write /dev/full"},
        {"the settings", "--input '" + (files.root() / "settings-taps.txt").string() + "'", "truckgame: the settings were not saved: cannot replace"},
    };
    ASSERT_TRUE(std::filesystem::is_character_file("/dev/full")) << "the machine's /dev/full is the full disk these runs write to";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(files.root() / "data");
        // A folder where the settings file goes: the settings cannot be replaced.
        std::filesystem::create_directories(files.root() / "data" / "settings.json");
        const auto run = runGame(level + c.args);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
    // The window's layout report, written with its screenshot.
    const auto layout = runGame("--window-size 360x640 --scene 1 --layout /dev/full --screenshot '" + (files.root() / "shot.png").string() +
                                    "' --at 0.1 --data-dir '" + data() + "'",
                                "xvfb-run -a -s '-screen 0 1280x1400x24' env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(layout.exitCode, 1) << layout.output;
    EXPECT_NE(layout.output.find("truckgame: the layout report was not written: cannot write /dev/full"), std::string::npos) << layout.output;
}

TEST_F(Saving, TheStartScreenShowsTheNoticeWhileProgressIsNotSaved) {
    const std::string display = "xvfb-run -a -s '-screen 0 1280x1400x24' env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy";
    auto topOfStartScreen = [&](const std::string& name) {
        const auto png = files.root() / (name + ".png");
        const auto run = runGame("--window-size 360x640 --screenshot '" + png.string() + "' --at 8 --data-dir '" + data() + "'", display);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        engine::RgbaImage img;
        std::string error;
        EXPECT_TRUE(engine::readPng(png, img, error)) << error;
        // The middle of the notice's panel, near the top of the screen.
        const uint8_t* p = &img.pixels[(static_cast<size_t>(img.height / 32) * static_cast<size_t>(img.width) + static_cast<size_t>(img.width / 2)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto saving = topOfStartScreen("saving");
    std::filesystem::remove_all(files.root() / "data");
    std::filesystem::create_directories(files.root() / "data" / "progress.json");
    const auto notSaving = topOfStartScreen("not-saving");
    EXPECT_GT(notSaving[0], 120) << "the notice's red panel";
    EXPECT_LT(notSaving[1], 70);
    EXPECT_LT(notSaving[2], 70);
    EXPECT_FALSE(saving[0] > 120 && saving[1] < 70 && saving[2] < 70) << "no notice while saving works";
}
