#pragma once
// Finds the player's controller; nothing else reads what it holds.
#include "engine.h"

namespace game {

class PlayerController;

class GameOrganizer : public engine::Component {
public:
    engine::Ref<engine::GameObject> Moneys;
    engine::Ref<PlayerController> player;

    void start() override;

    static void fields(engine::FieldList<GameOrganizer>& f);
};

}  // namespace game
