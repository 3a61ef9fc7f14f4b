/*
 * Keeps each button's own colour at start, then compares the sound switch with the last shown
 * state in every update and repaints only on a change.
 */
#include "SoundStateView.h"

#include "core/SoundManager.h"

namespace game {

void SoundStateView::start() {
    if (onButton) onColour_ = onButton->color();
    if (offButton) offColour_ = offButton->color();
}

void SoundStateView::update() {
    if (!SoundManager::instance) return;
    const bool on = SoundManager::instance->sound;
    // shown_ starts at -1, so the first comparison always repaints.
    if (shown_ != static_cast<int>(on)) show(on);
}

void SoundStateView::show(bool soundOn) {
    shown_ = soundOn;
    if (onButton) onButton->setColor(soundOn ? onColour_ : idleColor);
    if (offButton) offButton->setColor(soundOn ? idleColor : offColour_);
    if (onMark) onMark->setActive(soundOn);
    if (offMark) offMark->setActive(!soundOn);
}

}  // namespace game
