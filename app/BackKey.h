#pragma once
// The back key (Escape on a computer, the back key of a phone): over a level
// it opens and closes the pause card; on a screen without one (the start
// screen) it quits the game. It runs in every frame, paused ones included.
#include "scene/Runtime.h"

namespace app {

class BackKey final : public engine::FrameStage {
public:
    void beforeFrame(engine::Scene& scene) override;
    bool quitRequested() const { return quit_; }

private:
    bool quit_ = false;
};

}  // namespace app
