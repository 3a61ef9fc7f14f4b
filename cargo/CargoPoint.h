#pragma once
// The slot counter on the truck's cargo mount: how many items have landed on
// the truck, which places the next one in the landing grid.
#include "engine.h"

namespace game {

class CargoPoint : public engine::Component {
public:
    int itemHoldingNo = 0;
    static void fields(engine::FieldList<CargoPoint>& f) { f("itemHoldingNo", &CargoPoint::itemHoldingNo); }
};

}  // namespace game
