/*
 * Polls the store on every update rather than waiting to be told of a change; `showing_` forces
 * the first write even when the money is 0.
 */
#include "MoneyLabel.h"

#include "core/ProgressKeys.h"

namespace game {

void MoneyLabel::start() {
    if (!text) text = getComponent<engine::Text>();
}

void MoneyLabel::update() {
    if (!text) return;
    const int money = store().getInt(keys::Money);
    if (showing_ && money == shown_) return;
    text->setText(fmt::format("${}", money));
    shown_ = money;
    showing_ = true;
}

}  // namespace game
