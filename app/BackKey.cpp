/*
 * Turns a fresh press of Escape or Back into a call on the scene's pause menu, or else into a
 * lasting quit request.
 */
#include "BackKey.h"

#include "flow/PauseMenu.h"
#include "scene/Scene.h"

namespace app {

void BackKey::beforeFrame(engine::Scene& scene) {
    const engine::Input& input = scene.runtime().input();
    if (!input.getKeyDown(engine::Key::Escape) && !input.getKeyDown(engine::Key::Back)) return;
    if (auto* menu = scene.findObjectOfType<game::PauseMenu>(true))
        menu->back();
    else
        quit_ = true;
}

}  // namespace app
