#include "Harness.h"

#include "GameSetup.h"
#include "RunSession.h"

namespace app {

int runHeadless(Game& game, const Options& options) {
    RunSession session(game, options, headlessPlan(game, options));
    if (!session.start()) return failedRun(session.error());
    while (session.step()) {
    }
    return session.finish() ? 0 : failedRun(session.error());
}

}  // namespace app
