#pragma once
// One-number components that the truck reads on the objects it meets.
#include "engine.h"

namespace game {

// On a speed radar (tagged "RadarStart"): the limit, in readout units.
class RadarValue : public engine::Component {
public:
    int Limit = 0;
    static void fields(engine::FieldList<RadarValue>& f) { f("Limit", &RadarValue::Limit); }
};

// On a sell wall (tagged "SellWall"): the price per carried cargo piece.
class WallValue : public engine::Component {
public:
    int Value = 0;
    static void fields(engine::FieldList<WallValue>& f) { f("Value", &WallValue::Value); }
};

}  // namespace game
