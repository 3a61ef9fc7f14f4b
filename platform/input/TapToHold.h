#pragma once
// "Tap to hold", for players who cannot keep a finger down: a tap that begins
// where a hold may start (not on a button) keeps its touch down after the
// finger lifts, and the next tap anywhere lets it go. That releasing tap is
// swallowed, unless it lands on a button, which then gets it as usual. The
// game sees an ordinary touch that began, stayed and ended.
#include <functional>
#include <optional>
#include <vector>

#include "input/Input.h"

namespace engine {

class TapToHold final : public PointerFilter {
public:
    // True where a tap may start a hold; unset: everywhere.
    std::function<bool(glm::vec2)> holdable;

    void setEnabled(bool on, Input& input);
    bool enabled() const { return enabled_; }
    bool holding() const { return held_.has_value(); }

    void rewrite(const PointerEvent& e, std::vector<PointerEvent>& out) override;

private:
    struct Held {
        int finger;
        glm::vec2 at;
        bool lifted;  // the finger is up; only the hold keeps the touch
    };
    bool swallowing(int finger) const;
    void release(std::vector<PointerEvent>& out);

    bool enabled_ = false;
    std::optional<Held> held_;
    std::vector<int> swallowed_;  // fingers of a releasing tap still down
};

}  // namespace engine
