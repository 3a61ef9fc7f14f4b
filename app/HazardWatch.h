#pragma once
// What a careful driver watches on the road ahead: pedestrians on or about to
// step onto it, vehicles about to cross it, a train coming. For each, where
// its path crosses the route and when it will be in the truck's way; the truck
// holds back when it would meet one there, and drives on once the way is clear.
#include <array>

#include "engine.h"

namespace game {
class PathFollower;
}

namespace app {

class HazardWatch {
public:
    // Whether the truck must lift now to stop short of something it would meet if held on.
    bool mustBrake(const game::PathFollower& truck);

private:
    // Something that moves along a straight line across the road.
    struct Mover {
        glm::vec3 origin;  // a point of its deadly box now
        glm::vec3 axis;    // unit, horizontal
        float backReach, frontReach;  // its box along the axis, from the origin
        float sideReach;              // its box across the axis, either way
        float speed;                  // units a second; 0 for a train (see below)
        float trainRemaining = 0;     // a train eases towards its target: how far it still has to go,
        float trainEasing = 0;        // and the seconds in which its speed falls by e at that rate
    };
    // A train's speed as seen over the last frame; 0 until it has been seen twice.
    float observedSpeed(const engine::GameObject& train, float dt);
    bool conflicts(const Mover& m, float s, float v);
    // Seconds until the mover has travelled `d` along its axis; infinite if it never does.
    static float moverTime(const Mover& m, float d);

    static constexpr int kSamples = 110;  // route samples ahead, a unit apart
    std::array<glm::vec3, kSamples> ahead_{};
    float aheadFrom_ = 0;
    engine::Ref<const engine::GameObject> seenTrain_;
    float seenTrainX_ = 0;
};

}  // namespace app
