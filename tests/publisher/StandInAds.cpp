// A stand-in for the ad-mediation SDK module: it answers the game's entry
// points and records every call, for the tests to read back.
#include <string>

namespace {
std::string calls;
}

extern "C" {

__attribute__((visibility("default"))) int admediation_version() { return 1; }

__attribute__((visibility("default"))) void admediation_set_sdk_key(const char* key) {
    calls += std::string("set_sdk_key(") + (key ? key : "null") + ");";
}

__attribute__((visibility("default"))) void admediation_initialize(const char* const* adUnitIds, int count) {
    calls += std::string("initialize(") + (adUnitIds ? "list" : "null") + "," + std::to_string(count) + ");";
}

__attribute__((visibility("default"))) const char* admediation_standin_calls() { return calls.c_str(); }
__attribute__((visibility("default"))) void admediation_standin_reset() { calls.clear(); }
}
