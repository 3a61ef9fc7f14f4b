#include "system/StopSignals.h"

#include <signal.h>

namespace engine {
namespace {

volatile sig_atomic_t received = 0;

void onStop(int signal) { received = signal; }

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a write under way finishes; the loop sees the flag after the frame
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int stopSignal() { return received; }

}  // namespace engine
