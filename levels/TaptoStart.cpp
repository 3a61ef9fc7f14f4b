#include "TaptoStart.h"


namespace game {

void TaptoStart::awake() {
    level = store().getInt("Level");
    if (store().getInt("Level") <= 0) store().setInt("Level", 1);
}

void TaptoStart::TapStart() {
    level = store().getInt("Level");
    runtime().scenes().loadScene(level);
}

}  // namespace game
