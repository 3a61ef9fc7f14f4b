#pragma once
// A recording of a session: what the run started from (scene, seed, the
// progress keys) and, frame by frame, the time step, the screen size, the
// touches and keys the input was handed and the trips to the background.
// Replayed, it runs the same game again: a player's bug report becomes a
// file that reproduces the run.
//
// The file is text, one item a line; numbers that must come back exactly are
// written as hexadecimal floats:
//   truckgame recording 1
//   seed 1
//   scene 0                      (or: scene-file <path>)
//   int "Level" 3                (the keys as the run found them)
//   float "Fill" 0x1.99999ap-4
//   frame 0x1.111112p-6          (the time step of the next frame)
//   screen 1080 1920             (when it changed)
//   down 0 0x1.0ep+9 0x1.5ep+10  (down|move|up|cancel <finger> <x> <y>)
//   key 4 1                      (key number, 1 pressed, 0 released)
//   pause                        (the app went to the background and came back)
//   end                          (the run ended; a file without it was cut short)
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "input/Input.h"

namespace engine {
class Runtime;
}

namespace app {

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Recording {
    struct Event {
        bool isKey = false;
        engine::PointerEvent pointer{engine::PointerEvent::Kind::Down, 0, {0, 0}};
        engine::Key key = engine::Key::Left;
        bool down = false;
    };
    struct Frame {
        float dt = 0;
        bool pausedBefore = false;
        std::optional<glm::vec2> screen;
        std::vector<Event> events;
    };
    uint64_t seed = 0;
    std::optional<int> scene;
    std::optional<std::filesystem::path> sceneFile;
    std::vector<std::pair<std::string, int>> ints;
    std::vector<std::pair<std::string, float>> floats;
    std::vector<Frame> frames;

    // Throw RecordingError naming the file and line of the first bad line.
    static Recording load(const std::filesystem::path& file);
    static Recording parse(const std::string& text, const std::string& sourceName);
};

// Writes a recording while the game runs. Start it before the first scene
// loads; it takes the input's events as they come and writes each frame's
// line when the frame begins.
class Recorder final : public engine::InputObserver {
public:
    // Throws RecordingError when the file cannot be written.
    Recorder(engine::Runtime& runtime, const std::filesystem::path& file, std::optional<int> scene,
             const std::optional<std::filesystem::path>& sceneFile);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The app went to the background and came back before the next frame.
    void pausedAndResumed() { pausedBefore_ = true; }
    // False once a write failed.
    bool good() const { return static_cast<bool>(out_); }
    // Writes the end line and closes the file: false, with the error, when any
    // write or the close failed. A recording that is never finished has no end
    // line and is refused as cut short.
    bool finish(std::string& error);

    void pointer(const engine::PointerEvent& e) override;
    void key(engine::Key key, bool down) override;

private:
    void beginFrame();

    engine::Runtime& runtime_;
    std::filesystem::path file_;
    std::ofstream out_;
    std::string pending_;  // the events since the last frame line
    glm::vec2 screen_{-1, -1};
    bool pausedBefore_ = false;
    uint64_t frames_ = 0;
};

// Feeds a recording back: before frame k it applies the frame's pause and
// screen size and queues its events. `frameStep(k)` is the time step to run
// frame k with. The recording must outlive the runtime's frames.
class Replay {
public:
    Replay(engine::Runtime& runtime, const Recording& recording);
    size_t frames() const { return recording_.frames.size(); }
    // Call before running frame k (0 … frames() - 1); returns its time step.
    float beforeFrame(size_t k);

private:
    engine::Runtime& runtime_;
    const Recording& recording_;
    std::optional<glm::vec2> screen_;  // the window sets its own size each frame; the recorded one wins
};

}  // namespace app
