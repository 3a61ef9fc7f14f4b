#pragma once
// The ad-mediation SDK key, a build setting (empty unless the build sets
// one). It is handed to the SDK and nowhere else: never logged or shown.
#include <string_view>

namespace game {

std::string_view adSdkKey();

}  // namespace game
