/*
 * Raises a stored level of 0 or less to 1 on waking; the tap reads the store again, because
 * `level` was copied before that.
 */
#include "TaptoStart.h"

#include "core/ProgressKeys.h"

namespace game {

void TaptoStart::awake() {
    level = store().getInt(keys::Level);
    if (store().getInt(keys::Level) <= 0) store().setInt(keys::Level, 1);
}

void TaptoStart::TapStart() {
    level = store().getInt(keys::Level);
    runtime().scenes().loadScene(level);
}

}  // namespace game
