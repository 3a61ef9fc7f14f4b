#pragma once
// Shows the player's money ("$" and "Money") on a UI text, rewritten only
// when the money changes.
#include "engine.h"
#include "ui/Graphic.h"

namespace game {

class MoneyLabel : public engine::Component {
public:
    engine::Ref<engine::Text> text;

    void start() override;
    void update() override;

    static void fields(engine::FieldList<MoneyLabel>& f) { f("text", &MoneyLabel::text); }

private:
    int shown_ = 0;
    bool showing_ = false;
};

}  // namespace game
