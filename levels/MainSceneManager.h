#pragma once
// The start scene's splash: the developer logo for five seconds, then the
// start canvas.
#include "engine.h"

namespace game {

class MainSceneManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> tarquell;  // the developer logo
    engine::Ref<engine::GameObject> Canvas;    // the start screen

    void awake() override;
    void update() override;

    static void fields(engine::FieldList<MainSceneManager>& f) {
        f("tarquell", &MainSceneManager::tarquell)("Canvas", &MainSceneManager::Canvas);
    }

private:
    engine::Sequence showGeneric();
};

}  // namespace game
