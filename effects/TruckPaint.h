#pragma once
// A paint job for the truck model: its cab, its trim (the cab's roof and
// visor) and its bed's rails in colours of their own, so each truck on
// display in the garage looks like itself and not like the player's.
#include "engine.h"

namespace game {

class TruckPaint : public engine::Component {
public:
    engine::Color cab{0.9f, 0.22f, 0.27f, 1};
    engine::Color trim{0.71f, 0.13f, 0.18f, 1};
    engine::Color rails{0.96f, 0.64f, 0.38f, 1};

    static void fields(engine::FieldList<TruckPaint>& f) {
        f("cab", &TruckPaint::cab)("trim", &TruckPaint::trim)("rails", &TruckPaint::rails);
    }

    void start() override;
};

}  // namespace game
