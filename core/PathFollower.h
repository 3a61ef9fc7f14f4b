#pragma once
// Pins an object to a route and moves it along by distance: every frame the
// travelled distance grows by `speed` × frame time, and the object is placed
// at the route's point (and, for PathFollower, orientation) for it.
#include "engine.h"
#include "path/EndOfPath.h"
#include "path/SplinePath.h"

namespace game {

class PlayerController;

// The state rule and the placement shared by both followers.
class RouteFollower : public engine::Component {
public:
    engine::Ref<engine::SplinePath> pathSource;
    engine::EndOfPath endOfPathInstruction = engine::EndOfPath::Loop;
    float speed = 5;

    float distance() const { return distanceTravelled; }
    void OnPathChanged();

    void start() override;

protected:
    // Advances the distance and places the object; `withRotation` for the truck's follower.
    void follow(bool withRotation);

    template <class C>
    static void followerFields(engine::FieldList<C>& f) {
        f("pathSource", static_cast<engine::Ref<engine::SplinePath> C::*>(&RouteFollower::pathSource))(
            "endOfPathInstruction", static_cast<engine::EndOfPath C::*>(&RouteFollower::endOfPathInstruction))(
            "speed", static_cast<float C::*>(&RouteFollower::speed));
    }

    float distanceTravelled = 0;
    engine::Ref<PlayerController> player;
};

// The truck's follower: position and rotation.
class PathFollower : public RouteFollower {
public:
    void update() override { follow(true); }
    static void fields(engine::FieldList<PathFollower>& f) { followerFields(f); }
};

// The position-only twin, for the companion that runs ahead of the truck.
class PathFollower2 : public RouteFollower {
public:
    void update() override { follow(false); }
    static void fields(engine::FieldList<PathFollower2>& f) { followerFields(f); }
};

// Keeps the companion (tagged "FollowBox") moving at the truck's speed.
class FollowBox : public engine::Component {
public:
    engine::Ref<PathFollower> pathFollower;

    void start() override;
    void update() override;

    static void fields(engine::FieldList<FollowBox>& f) { f("pathFollower", &FollowBox::pathFollower); }

private:
    engine::Ref<PathFollower2> pathFollower2;
};

}  // namespace game
