#include "MainSceneManager.h"

#include "sdk/Analytics.h"

namespace game {

void MainSceneManager::awake() { engine::analytics().initialize(); }

// A new sequence every frame: from five seconds on one ends on every frame,
// so the logo stays hidden and the canvas shown whatever else toggles them.
void MainSceneManager::update() { startSequence(showGeneric()); }

engine::Sequence MainSceneManager::showGeneric() {
    co_await engine::seconds(5.0f);
    if (!tarquell || !Canvas) co_return;
    tarquell->setActive(false);
    Canvas->setActive(true);
}

}  // namespace game
