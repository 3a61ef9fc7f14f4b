#pragma once
// A button's way into another scene by its name (the garage and back).
#include <string>

#include "engine.h"

namespace game {

class SceneDoor : public engine::Component {
public:
    std::string sceneName;

    // Loads `sceneName` at the end of the frame.
    void Open();

    static void fields(engine::FieldList<SceneDoor>& f) {
        f("sceneName", &SceneDoor::sceneName);
        f.action("Open", &SceneDoor::Open);
    }
};

}  // namespace game
