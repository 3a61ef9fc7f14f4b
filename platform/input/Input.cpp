/*
 * Collects raw key and pointer events as they arrive and turns them into a steady per-frame state.
 * setKey writes pending arrays and queue() appends to queued_; beginFrame then publishes both, so
 * getKey, getKeyDown, getAxis and the touch list change there and otherwise hold still until
 * clear. Sources must therefore deliver their events before the beginFrame that should show them.
 */
#include "input/Input.h"

#include <algorithm>

namespace engine {

void Input::setKey(Key key, bool down) {
    const auto k = static_cast<size_t>(key);
    // Reported before the state changes, and just for real changes, so a repeated down from key
    // repeat is not recorded twice.
    if (observer_ && pendingKeys_[k] != down) observer_->key(key, down);
    // Latched apart from the key state: a key pressed and released between two frames ends with
    // pendingKeys_ false, yet still counts as pressed.
    if (down && !pendingKeys_[k]) pendingPresses_[k] = true;
    pendingKeys_[k] = down;
}

void Input::beginFrame() {
    previousKeys_ = keys_;
    keys_ = pendingKeys_;
    for (size_t k = 0; k < keys_.size(); ++k) pressed_[k] = pendingPresses_[k] || (keys_[k] && !previousKeys_[k]);
    pendingPresses_ = {};

    // Touches that ended last frame are gone; the rest start out stationary.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }

    // Kept lists, so a frame with touches allocates nothing.
    std::vector<PointerEvent>& deferred = deferred_;
    std::vector<int>& blocked = blocked_;  // fingers whose remaining events wait for the next frame
    deferred.clear();
    blocked.clear();
    // Down, Move and Up of one finger queued together spread over frames: the first shows Began
    // and defers the other two, the second applies both and shows Ended, the third drops the
    // touch.
    for (const PointerEvent& e : queued_) {
        if (std::find(blocked.begin(), blocked.end(), e.fingerId) != blocked.end()) {
            deferred.push_back(e);
            continue;
        }
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                if (it != touches_.end()) {  // a repeated down: the finger never lifted
                    it->deltaPosition += e.position - it->position;
                    it->position = e.position;
                    break;
                }
                // The ignored finger is not blocked either; its later moves and lift find no touch
                // and fall away.
                if (touches_.size() >= kMaxTouches) break;
                touches_.push_back({e.fingerId, TouchPhase::Began, e.position, {0, 0}});
                blocked.push_back(e.fingerId);
                break;
            case PointerEvent::Kind::Move:
                if (it == touches_.end()) break;
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
                break;
            case PointerEvent::Kind::Up:
            case PointerEvent::Kind::Cancel:
                if (it == touches_.end()) break;
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                it->phase = e.kind == PointerEvent::Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                // A new down with the same id must wait until the ended touch is erased, or it
                // would be taken for a repeated down.
                blocked.push_back(e.fingerId);
                break;
        }
    }
    // Deferred events become the head of the next frame's queue, ahead of newer ones, which keeps
    // each finger's order.
    queued_.swap(deferred);
}

float Input::getAxis(std::string_view name) const {
    auto held = [&](Key k) { return getKey(k) ? 1.0f : 0.0f; };
    if (name == "Horizontal") return std::clamp(held(Key::Right) + held(Key::D) - held(Key::Left) - held(Key::A), -1.0f, 1.0f);
    if (name == "Vertical") return std::clamp(held(Key::Up) + held(Key::W) - held(Key::Down) - held(Key::S), -1.0f, 1.0f);
    return 0.0f;
}

void Input::clear() {
    queued_.clear();
    touches_.clear();
    keys_ = {};
    previousKeys_ = {};
    pendingKeys_ = {};
    pendingPresses_ = {};
    pressed_ = {};
}

}  // namespace engine
