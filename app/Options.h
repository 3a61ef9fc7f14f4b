#pragma once
// Command-line options of the game binary.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<int> scene;                    // build index to start with
    std::optional<std::filesystem::path> sceneFile;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<double> fps;                   // headless: the frame rate; unset: the player's setting
    std::optional<std::filesystem::path> input;  // scripted touches
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> report;
    std::optional<std::filesystem::path> assets;
    bool autopilot = false;                      // play as a careful player
    bool checkLevels = false;                    // load, check and autopilot every level, print a table
    bool reward = false;                         // the autopilot takes the tripled reward
    bool reckless = false;                       // the autopilot holds the whole run
    std::optional<int> levels;                   // stop after this many results
    std::optional<std::filesystem::path> trace;  // one JSON line per state change and button press
    int windowWidth = 720, windowHeight = 1280;  // window mode: the window's size in points
    std::optional<std::filesystem::path> screenshot;  // window mode: a PNG of the frame at `at`, then exit
    double at = 0;
    bool debugOverlay = false;                   // window mode: start with the debug overlay shown
    std::optional<double> recreateContextAt;     // window mode: drop and remake the GL context at these seconds of play
    std::optional<uint64_t> seed;  // the scenes' random sources; a fixed seed without it
    std::optional<std::filesystem::path> layout;  // with a screenshot: the interface's layout at that frame, as JSON
    std::optional<std::filesystem::path> record;  // write the session's time steps and touches
    std::optional<std::filesystem::path> replay;  // run a recorded session again
};

// Throws UsageError with a one-line message on a bad argument.
Options parseOptions(const std::vector<std::string>& args);
const char* usageText();

}  // namespace app
