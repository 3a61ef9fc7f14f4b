#pragma once
// The developer's overlay (F3, or --debug-overlay): frames per second and
// frame time, the run state, the route speed and distance, and in the world
// the trigger volumes and the route. It adds to the frame's draw list.
#include <array>
#include <string>

#include "render/DrawList.h"

namespace engine {
class Scene;
}

namespace app {

class DebugOverlay {
public:
    bool shown = false;

    // The time since the previous frame began, and what this one took to run and draw.
    void frameTook(double interval, double work);
    // Adds the overlay to `list` when shown.
    void gather(engine::Scene& scene, engine::DrawList& list);

    const std::array<std::string, 4>& lines() const { return lines_; }

private:
    void readouts(engine::Scene& scene);
    void world(engine::Scene& scene, engine::DrawList& list);
    void panel(engine::Scene& scene, engine::DrawList& list);

    double interval_ = 1.0 / 60, work_ = 0;  // seconds, smoothed
    std::array<std::string, 4> lines_;
};

}  // namespace app
