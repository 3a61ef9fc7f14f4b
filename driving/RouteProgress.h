#pragma once
// The thin bar of the play screen that shows how far along the route to the
// finish line the truck has come: 0 where it started, 1 at the finish line.
#include <string>

#include "engine.h"
#include "presentation.h"

namespace game {

class PathFollower;

class RouteProgress : public engine::Component {
public:
    engine::Ref<engine::Slider> bar;          // none: the slider on the own object
    engine::Ref<PathFollower> follower;       // none: the scene's truck follower
    std::string finishName = "FinishLine";    // the object whose place on the route is the end; none: the route's end

    void start() override;
    void update() override;

    // The share of the way covered, 0 … 1, as of the last frame.
    float progress() const { return progress_; }

    static void fields(engine::FieldList<RouteProgress>& f) {
        f("bar", &RouteProgress::bar)("follower", &RouteProgress::follower)("finishName", &RouteProgress::finishName);
    }

private:
    bool measure();

    float startDistance_ = 0;
    float finishDistance_ = 0;
    bool measured_ = false;
    float progress_ = 0;
};

}  // namespace game
