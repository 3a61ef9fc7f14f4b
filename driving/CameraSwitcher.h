#pragma once
// Holds the level's two camera views and swaps which one has the higher
// priority; the game flow moves to the second view when a run ends.
#include "engine.h"
#include "camera/VirtualCamera.h"

namespace game {

class CameraSwitcher : public engine::Component {
public:
    static inline engine::Ref<CameraSwitcher> intance;

    engine::Ref<engine::VirtualCamera> vcam1;
    engine::Ref<engine::VirtualCamera> vcam2;

    void awake() override { engine::makeSingleton(*this, intance); }

    // true: the second view goes live; false: the first.
    void SwitchPriority(bool maincam) {
        if (!vcam1 || !vcam2) return;
        vcam1->priority = maincam ? 0 : 1;
        vcam2->priority = maincam ? 1 : 0;
    }

    static void fields(engine::FieldList<CameraSwitcher>& f) { f("vcam1", &CameraSwitcher::vcam1)("vcam2", &CameraSwitcher::vcam2); }
};

}  // namespace game
