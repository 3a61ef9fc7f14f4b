/*
 * Withholds the Up of a tap so that its touch stays down, and sends that Up when the next tap
 * lands. held_ follows one finger from its Down, and its lifted flag marks the point where the
 * hold outlives the finger. swallowed_ lists fingers whose Down was withheld, so that the rest of
 * their events are withheld as well.
 */
#include "input/TapToHold.h"

#include <algorithm>

namespace engine {

void TapToHold::setEnabled(bool on, Input& input) {
    if (on == enabled_) return;
    enabled_ = on;
    if (!on && held_ && held_->lifted) {
        // Turned off while holding: the truck must not drive on by itself.
        input.setFilter(nullptr);
        std::vector<PointerEvent> out;
        release(out);
        // Going through queue() also shows the closing Up to the observer, so a recording contains
        // the end of the hold.
        for (const PointerEvent& e : out) input.queue(e);
        input.setFilter(this);
    }
    held_.reset();
    swallowed_.clear();
}

bool TapToHold::swallowing(int finger) const { return std::find(swallowed_.begin(), swallowed_.end(), finger) != swallowed_.end(); }

// Ends the hold at the place where the finger lifted; a finger still down gets no Up here, since
// its own is yet to come.
void TapToHold::release(std::vector<PointerEvent>& out) {
    if (held_ && held_->lifted) out.push_back({PointerEvent::Kind::Up, held_->finger, held_->at});
    held_.reset();
}

void TapToHold::rewrite(const PointerEvent& e, std::vector<PointerEvent>& out) {
    if (!enabled_) {
        out.push_back(e);
        return;
    }
    const bool heldFinger = held_ && held_->finger == e.fingerId;
    switch (e.kind) {
        case PointerEvent::Kind::Down: {
            const bool onButton = holdable && !holdable(e.position);
            if (held_ && held_->lifted) {
                // The held touch's Up goes out ahead of the button's Down. If both carry the same
                // finger id, beginFrame then ends the old touch and begins the new one a frame
                // later.
                release(out);
                if (onButton)
                    out.push_back(e);  // a button still gets its click
                else
                    swallowed_.push_back(e.fingerId);
                return;
            }
            // While one finger is a candidate, further fingers pass through as ordinary touches.
            if (!held_ && !onButton) held_ = Held{e.fingerId, e.position, false};
            out.push_back(e);
            return;
        }
        case PointerEvent::Kind::Move:
            if (swallowing(e.fingerId)) return;
            if (heldFinger) held_->at = e.position;
            out.push_back(e);
            return;
        case PointerEvent::Kind::Up:
            if (swallowing(e.fingerId)) {
                std::erase(swallowed_, e.fingerId);
                return;
            }
            if (heldFinger && !held_->lifted) {
                // The Up is kept back here, so the game goes on seeing the touch as down.
                held_->lifted = true;
                held_->at = e.position;
                return;
            }
            out.push_back(e);
            return;
        case PointerEvent::Kind::Cancel:
            if (swallowing(e.fingerId)) {
                std::erase(swallowed_, e.fingerId);
                return;
            }
            if (heldFinger) held_.reset();
            out.push_back(e);
            return;
    }
}

}  // namespace engine
