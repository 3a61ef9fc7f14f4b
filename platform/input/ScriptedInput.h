#pragma once
// A touch script: one event a line, `<seconds> down|move|up <x> <y>`, in
// pixels of a 1080×1920 portrait screen with the origin at the top-left (as
// read off a screenshot), or `<seconds> press <key>` (Escape, Back, F3, F12). Blank lines and lines starting with '#' are skipped.
// Events are scaled to the actual screen when they are fed.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/Input.h"

namespace engine {

class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptedInput {
public:
    struct Event {
        double seconds;
        PointerEvent::Kind kind;
        float x, y;  // reference pixels, top-left origin
        std::optional<Key> key;  // a key press instead of a touch
    };
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    // Throws InputScriptError naming the file and line of the first bad line.
    static ScriptedInput load(const std::filesystem::path& file);
    static ScriptedInput parse(const std::string& text, const std::string& sourceName);

    // Queues every event due at or before `now` into `input`.
    void feed(Input& input, double now);
    bool finished() const { return next_ >= events_.size(); }
    const std::vector<Event>& events() const { return events_; }

private:
    std::vector<Event> events_;
    size_t next_ = 0;
    std::vector<Key> held_;  // pressed in the last feed, let go in the next
};

}  // namespace engine
