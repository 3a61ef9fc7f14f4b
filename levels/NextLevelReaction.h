#pragma once
// On the truck, beside its controller: meeting another truck's volume
// ("Truck") ends the level there and then, and the loader loads the next one.
// Without a loader nothing happens.
#include "engine.h"
#include "physics/Collider.h"

namespace game {

class NextLevelReaction : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;

    static void fields(engine::FieldList<NextLevelReaction>&) {}
};

}  // namespace game
