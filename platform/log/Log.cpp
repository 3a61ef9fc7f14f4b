/*
 * Sets spdlog's global level to off or info.
 */
#include "log/Log.h"

namespace engine::log {

void setQuiet(bool quiet) {
    spdlog::set_level(quiet ? spdlog::level::off : spdlog::level::info);
}

}  // namespace engine::log
