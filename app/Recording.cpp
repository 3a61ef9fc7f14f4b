/*
 * Writes a session to a text file, reads it back strictly and feeds it to a runtime again.
 * Recorder gathers input events as text while they arrive and writes them under a frame line once
 * the frame's other input sources have run. Recording::parse reads the lines through Line, hangs
 * each event on the latest frame and throws at the first bad line. Replay then hands the frames
 * out one by one, in order. The recorder and the parser share no table of words, so a change to
 * the format has to be made in both.
 */
#include "Recording.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "files/ReadFile.h"
#include "scene/Runtime.h"

namespace app {
namespace {

constexpr const char* kHeader = "truckgame recording 1";

// Hexadecimal digits hold a double exactly, so strtod gives back the same bits; the stream's
// default of six decimal digits would turn a step of 1/60 into 0.0166667 and let a replay drift. A
// float widened to double loses nothing either.
std::string hexFloat(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// The words must match those parse() accepts. The question mark is for a value outside the enum,
// and parse() refuses it.
const char* kindWord(engine::PointerEvent::Kind k) {
    switch (k) {
        case engine::PointerEvent::Kind::Down: return "down";
        case engine::PointerEvent::Kind::Move: return "move";
        case engine::PointerEvent::Kind::Up: return "up";
        case engine::PointerEvent::Kind::Cancel: return "cancel";
    }
    return "?";
}

// The words of one line, read in order; each read says what it expected.
class Line {
public:
    Line(const std::string& text, const std::string& where) : where_(where) {
        std::istringstream in(text);
        std::string w;
        while (in >> w) words_.push_back(w);
    }
    // The reference points into words_, so it lasts only until quoted() rebuilds that list.
    const std::string& word() {
        if (next_ >= words_.size()) fail("the line ends too soon");
        return words_[next_++];
    }
    double number(const char* what, double low, double high) {
        const std::string& w = word();
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        // The whole word must be used up, so 12abc is refused, and the finite check catches nan
        // and inf, which strtod accepts. Decimal and hexadecimal forms both pass, and both limits
        // are included.
        if (end != w.c_str() + w.size() || !std::isfinite(v) || v < low || v > high)
            fail(std::string(what) + " '" + w + "' is not a number from " + hexFloatOrPlain(low) + " to " + hexFloatOrPlain(high));
        return v;
    }
    // Goes through a double, which holds whole numbers exactly up to 2^53. The limits passed in
    // this file stay within 32 bits, so no digit is lost; a wider range would need its own
    // parsing, as the seed has.
    long long whole(const char* what, long long low, long long high) {
        const double v = number(what, static_cast<double>(low), static_cast<double>(high));
        if (v != std::floor(v)) fail(std::string(what) + " must be a whole number");
        return static_cast<long long>(v);
    }
    // A quoted text: a key of the store, which may hold spaces.
    std::string quoted(const std::string& raw) {
        // Works on the raw line because splitting at spaces may have cut the key apart. From the
        // first quote to the last is one JSON string, whose escapes the JSON parser undoes. A
        // single quote mark gives close equal to open and is refused.
        const size_t open = raw.find('"'), close = raw.rfind('"');
        if (open == std::string::npos || close <= open) fail("expected a key in double quotes");
        try {
            const auto j = nlohmann::json::parse(raw.substr(open, close - open + 1));
            if (!j.is_string()) fail("expected a key in double quotes");
            // Skip the key's words: the value follows the closing quote.
            std::istringstream rest(raw.substr(close + 1));
            std::vector<std::string> tail;
            std::string w;
            while (rest >> w) tail.push_back(w);
            // Leaves the item's word and what follows the key: int "Best Level" 3 was four words
            // and becomes int and 3. With next_ at 1, the caller's next read gets the 3.
            words_ = {words_.front()};
            for (auto& t : tail) words_.push_back(t);
            next_ = 1;
            return j.get<std::string>();
        } catch (const nlohmann::json::exception&) {
            // Catches only JSON errors; a RecordingError thrown by fail() inside the try block
            // passes through unchanged.
            fail("expected a key in double quotes");
        }
    }
    void end() {
        if (next_ < words_.size()) fail("unexpected '" + words_[next_] + "' at the end of the line");
    }
    [[noreturn]] void fail(const std::string& why) const { throw RecordingError(where_ + ": " + why); }

private:
    static std::string hexFloatOrPlain(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    std::string where_;
    std::vector<std::string> words_;
    size_t next_ = 0;
};

}  // namespace

Recording Recording::load(const std::filesystem::path& file) {
    std::string text, error;
    if (!engine::readTextFile(file, engine::kMaxScriptFileBytes, text, error)) throw RecordingError(error + " (the recording)");
    return parse(text, file.string());
}

Recording Recording::parse(const std::string& text, const std::string& sourceName) {
    Recording r;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    bool header = false, seed = false, ended = false;
    while (std::getline(lines, raw)) {
        // Counted before blank lines are skipped, so a message gives the line's real place in the
        // file.
        ++number;
        // With Windows line endings getline leaves the carriage return, which would spoil the
        // header comparison and the scene file's path.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.find_first_not_of(" \t") == std::string::npos) continue;
        Line line(raw, sourceName + ":" + std::to_string(number));
        if (ended) line.fail("nothing may follow the end line");
        if (!header) {
            if (raw != kHeader) line.fail(std::string("not a recording (the first line must be '") + kHeader + "')");
            header = true;
            continue;
        }
        // A copy, not a reference: quoted() replaces the words while this one is still needed.
        const std::string what = line.word();
        const bool inFrames = !r.frames.empty();
        auto beforeFrames = [&] {
            if (inFrames) line.fail("'" + what + "' belongs before the first frame");
        };
        if (what == "seed") {
            beforeFrames();
            const std::string& w = line.word();
            char* end = nullptr;
            // strtoull reports overflow only through errno, so it is cleared first. It also
            // accepts a minus sign and wraps the value round, hence the separate test for it.
            // whole() would not do: its double turns 9007199254740993 into 9007199254740992.
            errno = 0;
            const unsigned long long v = std::strtoull(w.c_str(), &end, 10);
            if (w.empty() || w[0] == '-' || end != w.c_str() + w.size() || errno == ERANGE) line.fail("the seed '" + w + "' is not a whole number");
            r.seed = v;
            seed = true;
        } else if (what == "scene") {
            beforeFrames();
            r.scene = static_cast<int>(line.whole("the build index", 0, 1000000));
        } else if (what == "scene-file") {
            beforeFrames();
            // The 10 is the length of the word scene-file. The rest of the raw line is the path,
            // spaces included, and the continue below skips line.end(), which would object to the
            // unread words.
            const size_t at = raw.find("scene-file") + 10;
            const size_t start = raw.find_first_not_of(" \t", at);
            if (start == std::string::npos) line.fail("the scene file's path is missing");
            r.sceneFile = raw.substr(start);
            continue;
        } else if (what == "int" || what == "float") {
            beforeFrames();
            const std::string key = line.quoted(raw);
            // The limits are those of int and float, so the narrowing casts stay in range.
            if (what == "int")
                r.ints.emplace_back(key, static_cast<int>(line.whole("the value", INT32_MIN, INT32_MAX)));
            else
                r.floats.emplace_back(key, static_cast<float>(line.number("the value", -3.4028234663852886e38, 3.4028234663852886e38)));
        } else if (what == "end") {
            ended = true;
        } else if (what == "frame") {
            Frame f;
            f.dt = static_cast<float>(line.number("the time step", 0, 3600));
            r.frames.push_back(std::move(f));
        } else if (what == "screen" || what == "pause" || what == "key" || what == "down" || what == "move" || what == "up" ||
                   what == "cancel") {
            // What happened before a frame ran is listed after its frame line.
            if (r.frames.empty()) line.fail("'" + what + "' must follow a frame line");
            Frame& f = r.frames.back();
            if (what == "screen") {
                // The width is read in its own statement because the order in which a call's
                // arguments are evaluated is not fixed: two reads inside one call could swap width
                // and height.
                const float w = static_cast<float>(line.whole("the width", 1, 65536));
                f.screen = glm::vec2(w, static_cast<float>(line.whole("the height", 1, 65536)));
            } else if (what == "pause") {
                f.pausedBefore = true;
            } else if (what == "key") {
                Event e;
                e.isKey = true;
                // The upper limit is the last key before Count, so the cast cannot make a key
                // outside the enum.
                e.key = static_cast<engine::Key>(line.whole("the key", 0, static_cast<long long>(engine::Key::Count) - 1));
                e.down = line.whole("the key's state", 0, 1) == 1;
                f.events.push_back(e);
            } else {
                using Kind = engine::PointerEvent::Kind;
                Event e;
                const Kind kind = what == "down" ? Kind::Down : what == "move" ? Kind::Move : what == "up" ? Kind::Up : Kind::Cancel;
                const int finger = static_cast<int>(line.whole("the finger", 0, 1000000));
                const float x = static_cast<float>(line.number("x", -1e7, 1e7));
                const float y = static_cast<float>(line.number("y", -1e7, 1e7));
                e.pointer = {kind, finger, {x, y}};
                f.events.push_back(e);
            }
        } else {
            line.fail("unknown line '" + what + "'");
        }
        line.end();
    }
    // Reached only when every line was blank, since any other first line has been compared with
    // the header.
    if (!header) throw RecordingError(sourceName + ": not a recording (the file is empty)");
    // A flag tells this, not the value, because 0 is a seed too.
    if (!seed) throw RecordingError(sourceName + ": the recording has no seed line");
    if (!r.scene && !r.sceneFile) throw RecordingError(sourceName + ": the recording names no scene");
    if (!ended)
        throw RecordingError(sourceName + ": the recording is cut short (it has no end line: the run was cut off or its disk was full)");
    return r;
}

Recorder::Recorder(engine::Runtime& runtime, const std::filesystem::path& file, std::optional<int> scene,
                   const std::optional<std::filesystem::path>& sceneFile)
    : runtime_(runtime), file_(file), out_(file, std::ios::binary | std::ios::trunc) {
    // Thrown before the runtime is touched, so a failed start leaves no observer or input source
    // behind.
    if (!out_) throw RecordingError("cannot write the recording to " + file.string());
    out_ << kHeader << "\n";
    // The start state goes out before any frame line, as parse() refuses these items after one.
    out_ << "seed " << runtime.seed() << "\n";
    if (sceneFile)
        out_ << "scene-file " << sceneFile->string() << "\n";
    else
        out_ << "scene " << scene.value_or(0) << "\n";
    for (const auto& [k, v] : runtime.store().ints()) out_ << "int " << nlohmann::json(k).dump() << " " << v << "\n";
    // Values that are not finite are left out: number() refuses them, and one would make the whole
    // recording unreadable.
    for (const auto& [k, v] : runtime.store().floats())
        if (std::isfinite(v)) out_ << "float " << nlohmann::json(k).dump() << " " << hexFloat(v) << "\n";
    runtime.input().setObserver(this);
    // After every other source of the frame, so their events are in by then.
    runtime.addInputSource([this](engine::Input&, double) { beginFrame(); });
}

Recorder::~Recorder() {
    // The input must not keep a pointer to an observer that is gone.
    runtime_.input().setObserver(nullptr);
    out_.flush();
}

bool Recorder::finish(std::string& error) {
    runtime_.input().setObserver(nullptr);
    if (!out_.is_open()) return true;
    // Touches after the last frame line never reached a frame: the end comes first.
    out_ << "end\n";
    out_.flush();
    out_.close();
    // A stream's error state stays set after a failed write, so this one test covers the whole run
    // as well as the close.
    if (out_) return true;
    error = "the recording was not written: cannot write " + file_.string();
    return false;
}

// Kept in pending_ instead of written at once: an event belongs under the line of the frame that
// will consume it, and that line is not out yet.
void Recorder::pointer(const engine::PointerEvent& e) {
    char line[160];
    std::snprintf(line, sizeof line, "%s %d %a %a\n", kindWord(e.kind), e.fingerId, static_cast<double>(e.position.x),
                  static_cast<double>(e.position.y));
    pending_ += line;
}

void Recorder::key(engine::Key key, bool down) {
    char line[32];
    std::snprintf(line, sizeof line, "key %d %d\n", static_cast<int>(key), down ? 1 : 0);
    pending_ += line;
}

// Writes the frame line first, since parse() attaches what follows to the latest frame. Pause,
// screen and events then come in the order in which beforeFrame() applies them.
void Recorder::beginFrame() {
    out_ << "frame " << hexFloat(runtime_.time().unclampedDeltaTime()) << "\n";
    if (pausedBefore_) out_ << "pause\n";
    pausedBefore_ = false;
    const glm::vec2 screen = runtime_.input().screenSize();
    // screen_ starts at -1, -1, which no real size equals, so the first frame states its size.
    if (screen != screen_) {
        screen_ = screen;
        out_ << "screen " << static_cast<long>(screen.x) << " " << static_cast<long>(screen.y) << "\n";
    }
    out_ << pending_;
    pending_.clear();
    // Once a second on the disk, so a crash leaves the run up to it.
    if (++frames_ % 60 == 0) out_.flush();
}

Replay::Replay(engine::Runtime& runtime, const Recording& recording) : runtime_(runtime), recording_(recording) {}

// Frames must be taken in order from 0, because the screen size carries over from earlier ones. A
// k past the end makes at() throw std::out_of_range.
float Replay::beforeFrame(size_t k) {
    const Recording::Frame& f = recording_.frames.at(k);
    if (f.pausedBefore) {
        // Both calls come between two frames, so no frame runs while paused.
        runtime_.setPaused(true);
        runtime_.setPaused(false);
    }
    // A frame without its own size keeps the last one: after 1080x1920 at frame 0, frame 1 sets
    // 1080x1920 again, before its events are queued.
    if (f.screen) screen_ = f.screen;
    if (screen_) runtime_.input().setScreenSize(*screen_);
    for (const Recording::Event& e : f.events) {
        if (e.isKey)
            runtime_.input().setKey(e.key, e.down);
        else
            runtime_.input().queue(e.pointer);
    }
    return f.dt;
}

}  // namespace app
