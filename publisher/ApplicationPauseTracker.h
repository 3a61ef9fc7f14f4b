#pragma once
// Passes the engine's going-to-the-background notification (true) and the
// return from it (false) on to whoever set `onApplicationPause`.
#include <functional>

#include "engine.h"

namespace game {

// The engine's pause hook under another name, so the tracker can keep its
// callback field under the hook's own name.
class PauseListener : public engine::Component {
public:
    void onApplicationPause(bool paused) final { applicationPaused(paused); }

protected:
    virtual void applicationPaused(bool paused) = 0;
};

class ApplicationPauseTracker : public PauseListener {
public:
    std::function<void(bool)> onApplicationPause;

protected:
    void applicationPaused(bool paused) override {
        if (onApplicationPause) onApplicationPause(paused);
    }
};

}  // namespace game
