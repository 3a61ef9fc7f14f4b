#pragma once
// Gives a purchase point its price the first time a scene shows it: writes
// `price` under `key` only while the store has never held that key, so a
// point partly or fully paid keeps what is left. For points the first
// launch does not price ("Store1").
#include <string>

#include "engine.h"

namespace game {

class StartingPrice : public engine::Component {
public:
    std::string key;
    int price = 0;

    void awake() override;

    static void fields(engine::FieldList<StartingPrice>& f) { f("key", &StartingPrice::key)("price", &StartingPrice::price); }
};

}  // namespace game
