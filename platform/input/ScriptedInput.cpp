/*
 * Parses a text script into timed events and plays them into an Input as the clock advances. parse
 * checks each line and keeps the times in non-decreasing order, which lets feed walk the list once
 * with a single index. feed belongs before beginFrame in each frame, because key releases are
 * timed by feed calls and not by the script.
 */
#include "input/ScriptedInput.h"

#include "files/ReadFile.h"

#include <cmath>
#include <sstream>

namespace engine {
namespace {

std::optional<Key> keyNamed(const std::string& name) {
    if (name == "Escape") return Key::Escape;
    if (name == "Back") return Key::Back;
    if (name == "F3") return Key::F3;
    if (name == "F12") return Key::F12;
    if (name == "Space") return Key::Space;
    if (name == "Enter") return Key::Enter;
    return std::nullopt;
}

}  // namespace

ScriptedInput ScriptedInput::load(const std::filesystem::path& file) {
    std::string text, error;
    if (!readTextFile(file, kMaxScriptFileBytes, text, error)) throw InputScriptError(error + " (the input script)");
    return parse(text, file.string());
}

ScriptedInput ScriptedInput::parse(const std::string& text, const std::string& sourceName) {
    ScriptedInput script;
    std::istringstream lines(text);
    std::string line;
    // Counts blank and comment lines too, so an error gives the line number an editor shows.
    int number = 0;
    double last = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        auto fail = [&](const std::string& why) {
            throw InputScriptError(sourceName + ":" + std::to_string(number) + ": " + why +
                                   " (expected '<seconds> down|move|up <x> <y>' or '<seconds> press <key>')");
        };
        std::istringstream fields(line);
        double seconds;
        std::string verb;
        float x, y;
        if (!(fields >> seconds)) fail("the time is not a number");
        if (!(fields >> verb)) fail("the event is missing");
        if (!std::isfinite(seconds) || seconds < 0) fail("the time must be zero or more");
        // Equal times pass and keep their order in the file, so a down and an up may share one
        // moment.
        if (seconds < last) fail("the time goes backwards");
        if (verb == "press") {
            std::string name, extra;
            if (!(fields >> name)) fail("the key is missing");
            const auto key = keyNamed(name);
            if (!key) fail("unknown key '" + name + "' (Escape, Back, F3, F12, Space or Enter)");
            if (fields >> extra) fail("unexpected text '" + extra + "' after the key");
            last = seconds;
            // The Down kind and the zero position are fillers; feed looks at the key first and
            // skips the touch path when it is set.
            script.events_.push_back({seconds, PointerEvent::Kind::Down, 0, 0, key});
            continue;
        }
        if (!(fields >> x >> y)) fail("the position is not two numbers");
        std::string extra;
        if (fields >> extra) fail("unexpected text '" + extra + "' after the position");
        if (!std::isfinite(seconds) || seconds < 0) fail("the time must be zero or more");
        if (seconds < last) fail("the time goes backwards");
        if (!std::isfinite(x) || !std::isfinite(y)) fail("the position must be finite");
        PointerEvent::Kind kind{};  // any other verb throws in fail(), which clang cannot see through the lambda
        if (verb == "down")
            kind = PointerEvent::Kind::Down;
        else if (verb == "move")
            kind = PointerEvent::Kind::Move;
        else if (verb == "up")
            kind = PointerEvent::Kind::Up;
        else
            fail("unknown event '" + verb + "'");
        last = seconds;
        script.events_.push_back({seconds, kind, x, y, std::nullopt});
    }
    return script;
}

void ScriptedInput::feed(Input& input, double now) {
    const glm::vec2 screen = input.screenSize();
    // A scripted press lasts from one feed to the next. Letting go comes before the new events, so
    // a key due again in this feed goes up and down and registers as a fresh press.
    for (Key k : held_) input.setKey(k, false);
    held_.clear();
    // The small tolerance absorbs rounding in a summed clock: ten steps of 0.1 add up to just
    // under 1.0, and an event at 1.0 should still fire then.
    while (next_ < events_.size() && events_[next_].seconds <= now + 1e-9) {
        const Event& e = events_[next_++];
        if (e.key) {
            input.setKey(*e.key, true);
            held_.push_back(*e.key);
            continue;
        }
        // Scales each axis on its own and flips y to the bottom-left origin. On a 540×960 screen
        // the script point (270, 480) becomes x = 270 * 540 / 1080 = 135 and y = 960 - 480 * 960 /
        // 1920 = 720.
        const glm::vec2 pos{e.x * screen.x / kReferenceWidth, screen.y - e.y * screen.y / kReferenceHeight};
        // Every scripted touch is finger 0, so a script drives one finger at a time.
        input.queue({e.kind, 0, pos});
    }
}

}  // namespace engine
