#pragma once
// On a text of the game-over card: names how the run ended. After a radar
// catch, the caught speed against the limit ("125 in an 80 zone"); after a
// hit, the hazard ("You hit a pedestrian", "You hit a car", "The train hit
// you"); nothing when the run ended some other way.
#include "engine.h"

namespace game {

class EndCauseText : public engine::Component {
public:
    void onEnable() override;
    static void fields(engine::FieldList<EndCauseText>&) {}
};

}  // namespace game
