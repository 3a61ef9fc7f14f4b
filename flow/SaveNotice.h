#pragma once
// The start screen's notice that the player's progress is not being saved
// (the file could not be read, another copy of the game holds it, the disk
// refuses the writes), with the store's reason. Hidden while saving works.
#include <string>

#include "engine.h"
#include "presentation.h"

namespace game {

class SaveNotice : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> label;

    void start() override;
    void update() override;

    static void fields(engine::FieldList<SaveNotice>& f) { f("panel", &SaveNotice::panel)("label", &SaveNotice::label); }

private:
    void show();
    std::string shown_;
};

}  // namespace game
