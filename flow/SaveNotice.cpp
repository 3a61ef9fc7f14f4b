#include "SaveNotice.h"

namespace game {

void SaveNotice::start() { show(); }

void SaveNotice::update() {
    // Saving can start failing (or work again) while the screen is up.
    if (store().notice() != shown_) show();
}

void SaveNotice::show() {
    shown_ = store().notice();
    if (panel) panel->setActive(!shown_.empty());
    if (label) label->setText(shown_.empty() ? std::string() : "Progress is not being saved: " + shown_);
}

}  // namespace game
