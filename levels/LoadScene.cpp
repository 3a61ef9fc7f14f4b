#include "LoadScene.h"

#include "core/ProgressKeys.h"

namespace game {

void LoadScene::makeSingleton() { engine::makeSingleton(*this, intance); }

void LoadScene::LoadNextScene() { startSequence(LoadNewScene(store().getInt(keys::Level) + 1, true)); }

void LoadScene::LoadScn() { startSequence(LoadNewScene(store().getInt(keys::Level), false)); }

void LoadScene::LoadMainScn() { startSequence(LoadNewScene(3, false)); }

void LoadScene::SaveScene() { store().setInt(keys::ActiveScene, runtime().scenes().activeSceneBuildIndex()); }

engine::Sequence LoadScene::LoadNewScene(int sceneBuildIndex, bool advance) {
    auto load = runtime().scenes().loadSceneAsync(sceneBuildIndex);
    load->allowSceneActivation = false;
    while (load->progress() < 0.9f) {
        if (load->failed()) co_return;  // the scene manager says why; "Level" stays where it was
        co_await engine::nextFrame();
    }
    // "Level" moves on once the level is there, before it wakes and reads it.
    if (advance) store().setInt(keys::Level, sceneBuildIndex);
    load->allowSceneActivation = true;
}

}  // namespace game
