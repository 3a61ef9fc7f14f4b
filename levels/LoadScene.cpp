#include "LoadScene.h"

#include "core/ProgressKeys.h"

namespace game {

void LoadScene::makeSingleton() { engine::makeSingleton(*this, intance); }

void LoadScene::LoadNextScene() {
    store().setInt(keys::Level, store().getInt(keys::Level) + 1);
    startSequence(LoadNewScene(store().getInt(keys::Level)));
}

void LoadScene::LoadScn() { startSequence(LoadNewScene(store().getInt(keys::Level))); }

void LoadScene::LoadMainScn() { startSequence(LoadNewScene(3)); }

void LoadScene::SaveScene() { store().setInt(keys::ActiveScene, runtime().scenes().activeSceneBuildIndex()); }

engine::Sequence LoadScene::LoadNewScene(int sceneBuildIndex) {
    auto load = runtime().scenes().loadSceneAsync(sceneBuildIndex);
    load->allowSceneActivation = false;
    while (load->progress() < 0.9f) co_await engine::nextFrame();
    load->allowSceneActivation = true;
}

}  // namespace game
