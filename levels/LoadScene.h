#pragma once
// Loads scenes in the background and switches to them as soon as they are
// ready; advances the level counter when the next level is requested.
#include "engine.h"

namespace game {

class LoadScene : public engine::Component {
public:
    static inline engine::Ref<LoadScene> intance;

    void awake() override { makeSingleton(); }

    // "Level" += 1, then load the scene at the new "Level".
    void LoadNextScene();
    // Load the scene of the current "Level".
    void LoadScn();
    // Load build index 3.
    void LoadMainScn();
    // "ActiveScene" = build index of the active scene.
    void SaveScene();

    static void fields(engine::FieldList<LoadScene>& f) {
        f.action("LoadNextScene", &LoadScene::LoadNextScene)
            .action("LoadScn", &LoadScene::LoadScn)
            .action("LoadMainScn", &LoadScene::LoadMainScn)
            .action("SaveScene", &LoadScene::SaveScene);
    }

private:
    void makeSingleton();
    engine::Sequence LoadNewScene(int sceneBuildIndex);
};

}  // namespace game
