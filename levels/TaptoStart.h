#pragma once
// The start button: makes sure a level number exists and opens that level.
#include "engine.h"

namespace game {

class TaptoStart : public engine::Component {
public:
    int level = 0;

    void awake() override;
    // Loads the scene at build index "Level" at once.
    void TapStart();

    static void fields(engine::FieldList<TaptoStart>& f) {
        f("level", &TaptoStart::level);
        f.action("TapStart", &TaptoStart::TapStart);
    }
};

}  // namespace game
