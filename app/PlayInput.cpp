/*
 * Turns the play options into input sources on the runtime, the script before the autopilot, each
 * through a callback that reaches back into the caller's PlayInput.
 */
#include "PlayInput.h"

#include "Options.h"

namespace app {

bool attachPlayInput(engine::Runtime& runtime, const Options& options, PlayInput& play, std::string& error) {
    if (options.input) {
        try {
            play.script = engine::ScriptedInput::load(*options.input);
        } catch (const engine::InputScriptError& e) {
            // Nothing has been added to the runtime yet when this fails.
            error = e.what();
            return false;
        }
        runtime.addInputSource([&play](engine::Input& in, double now) { play.script->feed(in, now); });
    }
    if (options.autopilot) {
        play.autopilot.emplace(runtime, options.reward, options.reckless);
        runtime.addInputSource([&play](engine::Input& in, double now) { play.autopilot->feed(in, now); });
    }
    return true;
}

}  // namespace app
