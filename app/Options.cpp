/*
 * Turns the command line into an Options value and holds the help text. parseOptions walks the
 * arguments once, converting and range-checking each value as it meets it. Only after the last
 * argument does it check which options may go together, so their order on the command line does
 * not matter. A refusal is a thrown UsageError, so a caller never gets a half-filled Options. The
 * help text and the parser are separate lists that have to be changed together.
 */
#include "Options.h"

#include <cmath>

#include "compat/Charconv.h"

namespace app {
namespace {

// Converts an option's value, or throws with the flag and the text in the message. T cannot be
// deduced from the arguments, so the caller names it; limits narrower than the type's own are the
// caller's to check.
template <class T>
T number(const std::string& flag, const std::string& text) {
    T value{};
    if (!engine::parseNumber(text, value)) throw UsageError(flag + " expects a number, got '" + text + "'");
    return value;
}

}  // namespace

// The raw string begins right after its opening parenthesis and ends with a line break, so it
// prints with no blank line above and needs no line break added. The pointer is to a literal and
// stays valid for the whole program.
const char* usageText() {
    return R"(Usage: truckgame [options]

Without options the game opens its window and starts with the start scene.

Headless play-testing:
  --headless            run the game loop with no window, GL or audio device
  --scene N             start with the scene at build index N (default 0)
  --scene-file PATH     start with a scene file outside the build list
  --frames F            stop after F frames
  --seconds S           stop after S simulated seconds
  --fps R               fixed frame rate of the simulation (default: the frame
                        rate chosen in the settings, 60 unless changed)
  --report FILE         write a JSON report of the run
  --levels K            stop after K runs have ended (finished, final or died);
                        without --frames or --seconds the run lasts at most an hour
  --trace FILE          write one JSON line per change of the state word and per
                        button press, with the simulated time

Checking the levels:
  --check-levels        load every level of the build list, check what it must
                        hold and its layout rules, let the autopilot play it with
                        a fixed seed and print a table; exits 1 if a level fails

Playing by script, in either mode:
  --input FILE          scripted touches, one event a line:
                        <seconds> down|move|up <x> <y>  (pixels of a 1080x1920
                        portrait screen, origin top-left)
                        or <seconds> press Escape|Back|F3|F12|Space|Enter
  --autopilot           play as a careful player: tap start, hold to drive, lift
                        before a radar that the speed would break and for
                        pedestrians, crossing traffic and trains, press the
                        finish screen's continue button, retry after a crash
  --reward              with --autopilot: take the finish screen's tripled reward
  --reckless            with --autopilot: hold the finger down the whole run,
                        whatever is ahead (the run ends at the first hazard)

Window mode:
  --window-size WxH     the window's size (default 720x1280, portrait 9:16)
  --screenshot FILE     write a PNG of the frame at --at seconds of play (paused
                        time included), then exit (frames step at a fixed 60
                        a second)
  --at SECONDS          when to take the screenshot (default 0: the first frame)
  --layout FILE         with --screenshot: also write the interface's layout at
                        that frame as JSON (rectangles of every screen element)
  --debug-overlay       start with the debug overlay shown (F3 toggles it):
                        frame rate, run state, route speed and distance, trigger
                        volumes and the route; F12 saves a screenshot
  --recreate-context-at SECONDS
                        drop the GL context and every GL object at that time
                        of play and make them again, as a phone that lost its
                        context does (the frames after look the same)

Everywhere:
  --data-dir DIR        where the progress store lives (default: the per-user
                        data folder)
  --assets DIR          the packaged assets folder (default: assets/ beside the
                        binary)
  --seed N              seed of the scenes' random numbers (default: a fixed seed,
                        so runs repeat)
  --report FILE         (in the window too) write the JSON report when the run ends
  --record FILE         write every frame's time step, touches and keys, with the
                        scene, seed and progress the run started from
  --replay FILE         run a recording again, headless or in the window, from
                        the recorded progress (kept in memory: nothing is saved);
                        its report equals the recorded run's, wall-clock times apart
  --help                show this text
)";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    // The window size and the screenshot time have defaults in Options, so their fields cannot
    // tell whether the user gave them. These flags can: --at 0 without --screenshot is still
    // refused.
    bool atGiven = false, windowSizeGiven = false;
    // A repeated option overwrites its earlier value, so the last one counts.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current one and moves i onto it, so the loop goes on behind
        // it: for --scene 3 --headless, i goes from 0 to 1 here and the loop's own step lands on
        // 2. Call it at most once per option.
        auto value = [&]() -> const std::string& {
            // Text starting with two dashes counts as the next option, so --report --headless
            // fails here instead of writing to a file called --headless. A single dash passes,
            // which leaves --scene -1 to the number and range checks.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            const int n = number<int>(a, value());
            if (n < 0) throw UsageError("--scene expects a build index of 0 or more");
            o.scene = n;
        } else if (a == "--scene-file") {
            o.sceneFile = value();
        } else if (a == "--frames") {
            const long n = number<long>(a, value());
            if (n < 0) throw UsageError("--frames expects 0 or more");
            o.frames = n;
        } else if (a == "--seconds") {
            const double s = number<double>(a, value());
            // NaN fails s >= 0, so the negated form refuses it where s < 0 would not; infinity
            // passes that test and needs the finite check.
            if (!(s >= 0) || !std::isfinite(s)) throw UsageError("--seconds expects 0 or more");
            o.seconds = s;
        } else if (a == "--fps") {
            const double r = number<double>(a, value());
            // Zero is refused, since a rate of 0 gives no frame length, and so are rates above
            // 10000.
            if (!(r > 0) || !std::isfinite(r) || r > 10000) throw UsageError("--fps expects a rate above 0");
            o.fps = r;
        } else if (a == "--input") {
            o.input = value();
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else if (a == "--report") {
            o.report = value();
        } else if (a == "--assets") {
            o.assets = value();
        } else if (a == "--window-size") {
            windowSizeGiven = true;
            const std::string v = value();
            // 720x1280 splits at index 3 into 720 and 1280. Only a lower-case x separates the
            // sides; x720 or 720x leaves an empty text for number().
            const size_t x = v.find('x');
            if (x == std::string::npos) throw UsageError("--window-size expects WIDTHxHEIGHT, got '" + v + "'");
            o.windowWidth = number<int>(a, v.substr(0, x));
            o.windowHeight = number<int>(a, v.substr(x + 1));
            if (o.windowWidth < 64 || o.windowHeight < 64 || o.windowWidth > 8192 || o.windowHeight > 8192)
                throw UsageError("--window-size expects each side between 64 and 8192");
        } else if (a == "--recreate-context-at") {
            const double s = number<double>(a, value());
            if (!(s >= 0) || !std::isfinite(s)) throw UsageError("--recreate-context-at expects 0 or more seconds");
            o.recreateContextAt = s;
        } else if (a == "--debug-overlay") {
            o.debugOverlay = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--check-levels") {
            o.checkLevels = true;
        } else if (a == "--reward") {
            o.reward = true;
        } else if (a == "--reckless") {
            o.reckless = true;
        } else if (a == "--levels") {
            const int k = number<int>(a, value());
            if (k < 1) throw UsageError("--levels expects 1 or more");
            o.levels = k;
        } else if (a == "--trace") {
            o.trace = value();
        } else if (a == "--seed") {
            o.seed = number<uint64_t>(a, value());
        } else if (a == "--record") {
            o.record = value();
        } else if (a == "--replay") {
            o.replay = value();
        } else if (a == "--screenshot") {
            o.screenshot = value();
        } else if (a == "--layout") {
            o.layout = value();
        } else if (a == "--at") {
            const double s = number<double>(a, value());
            if (!(s >= 0) || !std::isfinite(s)) throw UsageError("--at expects 0 or more seconds");
            o.at = s;
            atGiven = true;
        } else {
            throw UsageError("unknown option '" + a + "' (see --help)");
        }
    }
    // An optional converts to true when it holds a value, even 0, so --scene 0 together with
    // --scene-file is a clash too.
    if (o.scene && o.sceneFile) throw UsageError("--scene and --scene-file cannot be used together");
    // Being given is what counts here as well, not the value: --frames 0 also needs --headless.
    const bool headlessOnly = o.frames || o.seconds || o.levels || o.trace;
    if (headlessOnly && !o.headless) throw UsageError("--frames, --seconds, --levels and --trace need --headless");
    // The recording supplies the start and the touches, so a second source for either would
    // conflict with it. The frame limits and --fps are not refused here.
    if (o.replay && (o.scene || o.sceneFile || o.seed || o.input || o.autopilot || o.record))
        throw UsageError("--replay runs the recorded scene, seed and touches: it cannot be used with --scene, --scene-file, --seed, --input, --autopilot or --record");
    // attachPlayInput hands this flag and --reckless to the autopilot alone, so without one they
    // would have no effect there.
    if (o.reward && !o.autopilot) throw UsageError("--reward goes with --autopilot");
    if (o.reckless && !o.autopilot) throw UsageError("--reckless goes with --autopilot");
    // Both would be attached as input sources, and their touches would mix in the same input.
    if (o.autopilot && o.input) throw UsageError("--autopilot and --input cannot be used together");
    if (o.screenshot && o.headless) throw UsageError("--screenshot needs the window mode (drop --headless)");
    if (atGiven && !o.screenshot) throw UsageError("--at needs --screenshot");
    if (o.layout && !o.screenshot) throw UsageError("--layout needs --screenshot");
    if (o.recreateContextAt && o.headless) throw UsageError("--recreate-context-at needs the window mode (drop --headless)");
    if (o.debugOverlay && o.headless) throw UsageError("--debug-overlay needs the window mode (drop --headless)");
    if (windowSizeGiven && o.headless) throw UsageError("--window-size needs the window mode (drop --headless)");
    return o;
}

}  // namespace app
