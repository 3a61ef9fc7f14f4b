// A stand-in for the social-network SDK module: it records every call, and
// the tests decide when it reports itself ready.
#include <string>

namespace {
std::string calls;
int ready = 0;
void (*onReady)() = nullptr;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) int socialsdk_version() { return 1; }

__attribute__((visibility("default"))) int socialsdk_is_initialized() {
    calls += "is_initialized;";
    return ready;
}

__attribute__((visibility("default"))) void socialsdk_initialize(void (*onInitComplete)(), void (*onHideApp)(int), const char* appId) {
    calls += std::string("initialize(") + (onInitComplete ? "callback" : "null") + "," + (onHideApp ? "callback" : "null") + "," +
             (appId ? appId : "null") + ");";
    onReady = onInitComplete;
}

__attribute__((visibility("default"))) void socialsdk_activate_app() { calls += "activate_app;"; }

__attribute__((visibility("default"))) const char* socialsdk_standin_calls() { return calls.c_str(); }
__attribute__((visibility("default"))) void socialsdk_standin_reset(int isReady) {
    calls.clear();
    ready = isReady;
    onReady = nullptr;
}
// The SDK finishes its start: it is ready and calls the game back.
__attribute__((visibility("default"))) void socialsdk_standin_complete() {
    ready = 1;
    if (onReady) onReady();
}
}
