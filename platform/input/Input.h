#pragma once
// Touches, keyboard keys and axes for one frame. Sources (the window, a
// script) queue raw pointer and key events; `beginFrame` turns them into the
// per-frame touch list with phases and movement.
//
// Positions are pixels with the origin at the bottom-left of the screen.
#include <glm/vec2.hpp>

#include <array>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0};
    glm::vec2 deltaPosition{0};  // movement since the last frame, pixels
};

struct PointerEvent {
    enum class Kind { Down, Move, Up, Cancel };
    Kind kind;
    int fingerId;
    glm::vec2 position;
};

// Rewrites pointer events as they are queued (tap to hold).
class PointerFilter {
public:
    virtual ~PointerFilter() = default;
    virtual void rewrite(const PointerEvent& e, std::vector<PointerEvent>& out) = 0;
};

// Back is the phone's back key; F3 and F12 are for developers (overlay, screenshot).
enum class Key { Left, Right, Up, Down, A, D, W, S, Space, Escape, Enter, Back, F3, F12, Count };

// Sees every pointer event and key change as it is handed to the input
// (a recording of the session).
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void pointer(const PointerEvent& e) = 0;
    virtual void key(Key key, bool down) = 0;
};

class Input {
public:
    // A phone tracks about ten fingers; a finger put down while this many are
    // down is ignored with all it does, so no file or device can make the
    // touch list (and each frame's work on it) grow without end.
    static constexpr size_t kMaxTouches = 10;

    void queue(const PointerEvent& e) {
        const size_t first = queued_.size();
        if (filter_)
            filter_->rewrite(e, queued_);
        else
            queued_.push_back(e);
        // A recording keeps what the game got, so it replays without the filter.
        if (observer_)
            for (size_t i = first; i < queued_.size(); ++i) observer_->pointer(queued_[i]);
    }
    // The filter sees every event queued from now on; null removes it.
    void setFilter(PointerFilter* filter) { filter_ = filter; }
    void setKey(Key key, bool down);
    // One observer at a time; null to stop.
    void setObserver(InputObserver* observer) { observer_ = observer; }

    // Applies the queued events. A finger that went down this frame keeps its
    // Began phase for the whole frame; later events of that finger wait for
    // the next frame, so a quick tap is never lost.
    void beginFrame();

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }

    bool getKey(Key key) const { return keys_[static_cast<size_t>(key)]; }
    // Pressed since the last frame, even if it was let go again before this one.
    bool getKeyDown(Key key) const { return pressed_[static_cast<size_t>(key)]; }
    // "Horizontal" (left/right, A/D) and "Vertical" (down/up, S/W), each -1 … 1; 0 for unknown names.
    float getAxis(std::string_view name) const;

    glm::vec2 screenSize() const { return screenSize_; }
    void setScreenSize(glm::vec2 size) { screenSize_ = size; }

    void clear();

private:
    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> deferred_;  // scratch of beginFrame
    std::vector<int> blocked_;
    PointerFilter* filter_ = nullptr;
    std::vector<Touch> touches_;
    std::array<bool, static_cast<size_t>(Key::Count)> keys_{};
    std::array<bool, static_cast<size_t>(Key::Count)> previousKeys_{};
    std::array<bool, static_cast<size_t>(Key::Count)> pendingKeys_{};
    std::array<bool, static_cast<size_t>(Key::Count)> pendingPresses_{};
    std::array<bool, static_cast<size_t>(Key::Count)> pressed_{};
    glm::vec2 screenSize_{1080, 1920};
    InputObserver* observer_ = nullptr;
};

}  // namespace engine
