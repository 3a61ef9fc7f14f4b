#pragma once
// The pieces an area has sent jumping that have not landed yet. A piece stays
// a child of the pile it left until it lands, so a slow frame that runs two
// steps before a landing would find it again as the pile's last child; the
// area asks this list for the last piece still waiting instead.
#include <vector>

#include "engine.h"

namespace game {

class PiecesInFlight {
public:
    // Room for the steps of the longest frame, so a step never allocates.
    PiecesInFlight() { flying_.reserve(kRoom); }

    void add(engine::GameObject& piece) { flying_.emplace_back(&piece); }

    // Children of `pile` that are not in flight.
    size_t waiting(const engine::Transform& pile);
    // The last child of `pile` that is not in flight; null when none waits.
    engine::GameObject* lastWaiting(const engine::Transform& pile);

private:
    static constexpr size_t kRoom = 8;
    // Forgets the pieces that have left the pile (landed, or gone).
    void forgetLanded(const engine::Transform& pile);
    bool flying(const engine::GameObject& piece) const;

    std::vector<engine::Ref<engine::GameObject>> flying_;
};

}  // namespace game
