#pragma once
// Loads scenes in the background and switches to them as soon as they are
// ready; advances the level counter when the next level is requested.
#include "engine.h"

namespace game {

class LoadScene : public engine::Component {
public:
    static inline engine::Ref<LoadScene> intance;

    void awake() override { makeSingleton(); }

    // Load the scene at "Level" + 1; "Level" moves on once it has loaded, and
    // stays where it was when the scene cannot load.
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
    // `advance`: "Level" becomes `sceneBuildIndex` once the scene is ready.
    engine::Sequence LoadNewScene(int sceneBuildIndex, bool advance);
};

}  // namespace game
