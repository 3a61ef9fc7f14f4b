// Record and replay: a session played in the window, with its real frame
// times, runs again headless (and in the window) to the same report; a bad
// recording, or any other bad file, gives one clear line in either mode.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "Recording.h"
#include "support/RunGame.h"
#include "support/TempAssets.h"

using testing_support::runCommand;
using testing_support::runGame;

namespace {

// Goes in front of a command to give it a virtual screen, software rendering and silent audio. The
// -a option picks a free display number, so runs at the same time do not collide.
const std::string kDisplay = "xvfb-run -a -s '-screen 0 1280x1400x24' env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy";

// The report without the fields that measure the wall clock.
nlohmann::json gameFields(const std::filesystem::path& file) {
    std::ifstream in(file);
    nlohmann::json r = nlohmann::json::parse(in);
    r.erase("wallSeconds");
    r.erase("timing");
    return r;
}

}  // namespace

TEST(RecordReplay, AWindowSessionReplaysHeadlessAndInTheWindowToTheSameReport) {
    testing_support::TempAssets files("record-replay");
    const std::string dir = files.root().string();
    std::filesystem::create_directories(files.root() / "data");
    // The session starts from progress that differs from a new game's. The replays below are given
    // no data folder, so these values can reach them only through the recording.
    files.write("data/progress.json", R"({"version": 1, "ints": {"Level": 1, "Money": 500, "TimesLaunched": 4}, "floats": {}})");
    // Played live for a few seconds, then closed as a player would (SDL turns the signal into a quit).
    const auto played = runCommand(kDisplay + " sh -c \"'" TRUCKGAME_BINARY "' --scene 1 --autopilot --window-size 360x640 --data-dir '" +
                                   dir + "/data' --record '" + dir + "/session.rec' --report '" + dir +
                                   "/played.json' & pid=\\$!; sleep 6; kill -TERM \\$pid; wait \\$pid\"");
    // The window run exits with 0 after SIGTERM, where a headless run stopped the same way exits
    // with 143.
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const auto recorded = gameFields(files.root() / "played.json");
    ASSERT_GT(recorded["frames"].get<int>(), 10) << recorded;
    EXPECT_EQ(recorded["state"], "Playing") << "the autopilot was driving";
    // How far six seconds of live play gets depends on the frame rate: it may pick up a money bale.
    const auto savedLive = [&] {
        // Reads the file again on each call, so the comparison at the end of the test sees
        // anything a replay wrote to it.
        std::ifstream in(files.root() / "data" / "progress.json");
        return nlohmann::json::parse(in)["ints"];
    };
    const auto afterLive = savedLive();
    EXPECT_EQ(recorded["store"]["Money"], afterLive["Money"]) << "the live run saved what it reported";

    const app::Recording session = app::Recording::load(files.root() / "session.rec");
    // Collects the distinct time steps: a fixed step would leave a single entry in the set,
    // however many frames were played.
    std::set<float> steps;
    for (const auto& f : session.frames) steps.insert(f.dt);
    EXPECT_GT(steps.size(), 3u) << "real frame times, not a fixed step";
    // The recording must hold one entry for each frame the report counts; a frame lost at either
    // end of the session would show here.
    EXPECT_EQ(session.frames.size(), recorded["frames"].get<size_t>());

    // Neither a scene nor the autopilot is asked for: the recording has to supply the start and
    // the input.
    const auto headless = runGame("--headless --replay '" + dir + "/session.rec' --report '" + dir + "/headless.json'");
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    // The remaining fields are compared exactly, with no tolerance, so the replay must use the
    // very time steps that were recorded.
    EXPECT_EQ(gameFields(files.root() / "headless.json"), recorded);

    const auto window = runGame("--replay '" + dir + "/session.rec' --window-size 360x640 --report '" + dir + "/window.json'", kDisplay);
    ASSERT_EQ(window.exitCode, 0) << window.output;
    EXPECT_EQ(gameFields(files.root() / "window.json"), recorded);

    EXPECT_EQ(savedLive(), afterLive) << "a replay keeps its progress in memory";
}

TEST(RecordReplay, ABadRecordingNamesTheFileAndLine) {
    const std::string head = "truckgame recording 1\nseed 1\nscene 0\n";
    // Some of these values are well-formed numbers that do not fit their type: 1e39 is above the
    // largest float, about 3.4e38, and 4294967296 is 2 to the power 32, too big for a 32-bit int.
    // They must be refused, not clamped or wrapped.
    const struct {
        const char* what;
        std::string text;
        std::string expected;
    } cases[] = {
        {"not a recording", "0.5 down 10 10\n", "rec:1: not a recording"},
        {"no seed", "truckgame recording 1\nscene 0\nframe 0x1p-6\n", "rec: the recording has no seed line"},
        {"touch before any frame", head + "down 0 1 1\n", "rec:4: 'down' must follow a frame line"},
        {"time step out of range", head + "frame -1\n", "rec:4: the time step '-1'"},
        {"time step not a number", head + "frame nan\n", "rec:4: the time step 'nan'"},
        {"touch position beyond range", head + "frame 0x1p-6\ndown 0 1e39 1\n", "rec:5: x '1e39'"},
        {"key out of range", head + "frame 0x1p-6\nkey 99 1\n", "rec:5: the key '99'"},
        {"int key out of range", head + "int \"Money\" 4294967296\n", "rec:4: the value '4294967296'"},
        {"key without quotes", head + "int Money 5\n", "rec:4: expected a key in double quotes"},
        {"extra words", head + "frame 0x1p-6 7\n", "rec:4: unexpected '7'"},
        {"store keys after the frames", head + "frame 0x1p-6\nint \"Level\" 2\n", "rec:5: 'int' belongs before the first frame"},
        {"cut short mid-line", head + "frame 0x1p-6\ndown 0 0x1p+1 0x1", "rec: the recording is cut short"},
        {"a frame after the end", head + "frame 0x1p-6\nend\nframe 0x1p-6\n", "rec:6: nothing may follow the end line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Parsing has to throw, so reaching the next statement is itself a failure. Only
            // RecordingError is caught; an exception of another type fails the test.
            app::Recording::parse(c.text, "rec");
            ADD_FAILURE() << "the recording was read";
        } catch (const app::RecordingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // A valid recording to set against the bad ones: a key with a space in it, a negative value,
    // and numbers in both hexadecimal and decimal form.
    const app::Recording r = app::Recording::parse(head + "int \"Store 1\" -3\nframe 0x1p-6\nscreen 360 640\npause\nup 2 0x1p+1 -4\nend\n", "rec");
    EXPECT_EQ(r.ints.at(0), (std::pair<std::string, int>{"Store 1", -3}));
    ASSERT_EQ(r.frames.size(), 1u);
    // 0x1p-6 is 2 to the power -6, or 1/64, which a float holds exactly, so plain equality is
    // right here.
    EXPECT_EQ(r.frames[0].dt, 1.0f / 64);
    // The pause line comes after the frame line and still marks that frame: lines that follow a
    // frame line belong to it until the next one.
    EXPECT_TRUE(r.frames[0].pausedBefore);
    EXPECT_EQ(r.frames[0].screen, glm::vec2(360, 640));
    ASSERT_EQ(r.frames[0].events.size(), 1u);
    // The position is the last two numbers of the line: 0x1p+1 is 2, and -4 shows that a position
    // may be negative.
    EXPECT_EQ(r.frames[0].events[0].pointer.position, glm::vec2(2, -4));
}

TEST(RecordReplay, ABadFileGivesTheSameLineHeadlessAndInTheWindow) {
    testing_support::TempAssets files("bad-files");
    const std::string dir = files.root().string();
    files.write("bad.rec", "0.5 down 10 10\n");
    files.write("taps.txt", "0.5 down 10 10\nsoon up 10 10\n");
    // Each case is run once in a window and once headless. The arguments leave out the mode and
    // the data folder, which the loops below add.
    const struct {
        const char* what;
        std::string args;
        std::string expected;
    } cases[] = {
        {"a bad recording", "--replay '" + dir + "/bad.rec'", "bad.rec:1: not a recording"},
        {"a recording that cannot be written", "--scene 0 --record '" + dir + "/no/such/folder/s.rec'", "cannot write the recording to"},
        {"a bad touch script", "--scene 0 --input '" + dir + "/taps.txt'", "taps.txt:2: the time is not a number"},
        {"a scene the build lacks", "--scene 42", "no scene at index 42"},
        {"a report that cannot be written", "--scene 0 --report '" + dir + "/no/such/folder/r.json'", "the report was not written: cannot write"},
    };
    // The error is the line the game writes under its own name; the window's log may add others.
    const auto errorLine = [](const std::string& output) {
        // Takes the text from the game's name up to the end of that line. Without such a line the
        // result is empty, and the search for the expected message then fails.
        const size_t at = output.find("truckgame: ");
        return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
    };
    const auto read = [&files](const std::string& name) {
        std::ifstream in(files.root() / name);
        // Stream buffer iterators keep spaces and newlines, so the file comes back unchanged. A
        // file that was never written reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string data = " --data-dir '" + dir + "/data'";
    // The window runs share one display, each with its output and exit code in files of its own;
    // a screenshot ends a run by itself should the error not come.
    std::string script;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string out = dir + "/window" + std::to_string(i);
        // Standard error is sent to the same file as standard output, and the exit code is saved
        // by the very next command, before another can replace it. The cases run one after the
        // other, so a failing one does not stop the rest.
        script += "'" TRUCKGAME_BINARY "' --window-size 360x640 --screenshot '" + dir + "/shot.png' --at 0.1 " + cases[i].args + data +
                  " > '" + out + ".txt' 2>&1; echo $? > '" + out + ".code'\n";
    }
    files.write("window.sh", script);
    const auto display = runCommand(kDisplay + " sh '" + dir + "/window.sh'");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        // Five frames let a run end by itself, which the unwritable report needs, since that case
        // has a valid scene and nothing else to stop it.
        const auto headless = runGame("--headless --frames 5 " + c.args + data);
        const std::string window = read("window" + std::to_string(i) + ".txt");
        EXPECT_EQ(headless.exitCode, 1) << headless.output;
        // echo adds a newline to the code, hence "1\n". An empty string here means the window run
        // never got as far as saving its code.
        EXPECT_EQ(read("window" + std::to_string(i) + ".code"), "1\n") << window << display.output;
        EXPECT_NE(errorLine(headless.output).find(c.expected), std::string::npos) << headless.output;
        // Containing the expected text is not enough: the whole line must be the same in both
        // modes.
        EXPECT_EQ(errorLine(window), errorLine(headless.output)) << window;
    }
}
