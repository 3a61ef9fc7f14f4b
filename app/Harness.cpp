#include "Harness.h"

#include <iostream>

#include "GameSetup.h"
#include "RunSession.h"
#include "system/StopSignals.h"

namespace app {

int runHeadless(Game& game, const Options& options) {
    RunSession session(game, options, headlessPlan(game, options));
    engine::catchStopSignals();
    if (!session.start()) return failedRun(session.error());
    while (!engine::stopSignal() && session.step()) {
    }
    const bool finished = session.finish();
    if (const int signal = engine::stopSignal()) {
        // Stopped from outside: saved and reported as far as it ran, and the exit says it did not run out.
        if (!finished) return failedRun(session.error());
        std::cerr << "truckgame: stopped by signal " << signal << "; the run was saved as far as it went\n";
        return 128 + signal;
    }
    return finished ? 0 : failedRun(session.error());
}

}  // namespace app
