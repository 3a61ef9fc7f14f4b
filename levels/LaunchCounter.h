#pragma once
// Counts launches; the very first one grants the starting money and the
// prices of the three purchase points.
#include "engine.h"

namespace game {

class LaunchCounter : public engine::Component {
public:
    int launchCount = 0;

    void start() override;
    // The first-launch grant.
    void RequestReviews();

    static void fields(engine::FieldList<LaunchCounter>& f) { f("launchCount", &LaunchCounter::launchCount); }

private:
    engine::Sequence grantFirstLaunch();
};

}  // namespace game
