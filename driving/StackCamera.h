#pragma once
// Keeps the road ahead in a virtual camera's picture whatever the truck
// carries: as the stack on the cargo mount grows, the camera rises and pulls
// back, and looks further ahead, so the road, its signs and its radars show
// over the stack. The change eases in, so a loading stack lifts the view
// smoothly. The point looked at lies on the road ahead of the truck, so the
// view turns into bends before the truck does. Once another view goes live (the end of a run), the look ahead
// eases back onto the truck, so the blend keeps the truck in the picture.
#include <glm/glm.hpp>

#include "camera/VirtualCamera.h"
#include "core/PathFollower.h"
#include "engine.h"

namespace game {

// Beside the virtual camera it frames, whose own offsets are the empty truck's.
class StackCamera : public engine::Component {
public:
    engine::Ref<engine::Transform> stack;     // the truck's cargo mount; its first child is the bed, not a piece
    engine::Ref<PathFollower> route;          // the truck's follower; none: the look ahead is along the truck
    int fullLoad = 96;                         // pieces of a full stack
    glm::vec3 fullFollowOffset{0, 20, -20};    // in the truck's axes, with a full stack
    glm::vec3 fullLookAt{0, 8, 10};            // the point looked at with a full stack: its height, and z units ahead along the road
    float settleSeconds = 0.6f;                // most of a change of load shows within this
    // Bends: the road this far ahead (3 s at top speed) must stay in the picture. The more it
    // turns away from the truck's heading, the further the view pulls back and the further
    // along the road it looks, up to these at a turn of `bendTurn` degrees or more.
    float seeAhead = 75;
    float bendTurn = 50;
    glm::vec3 bendPullBack{0, 10, -14};
    float bendLookAhead = 30;

    static void fields(engine::FieldList<StackCamera>& f) {
        f("stack", &StackCamera::stack)("route", &StackCamera::route)("fullLoad", &StackCamera::fullLoad)(
            "fullFollowOffset", &StackCamera::fullFollowOffset)("fullLookAt", &StackCamera::fullLookAt)(
            "settleSeconds", &StackCamera::settleSeconds)("seeAhead", &StackCamera::seeAhead)("bendTurn", &StackCamera::bendTurn)(
            "bendPullBack", &StackCamera::bendPullBack)("bendLookAhead", &StackCamera::bendLookAhead);
    }

    void start() override;
    void update() override;

    // The share of a full stack the view is framed for now (0 … 1).
    float framedLoad() const { return shown_; }

private:
    float loadNow() const;
    float bendNow() const;
    void frame();

    engine::Ref<engine::VirtualCamera> vcam_;
    engine::Ref<engine::CameraBrain> brain_;
    float ahead_ = 1;  // share of the look ahead kept: 1 while this view is live
    float bend_ = 0;   // share of the bend framing shown
    glm::vec3 emptyFollowOffset_{0}, emptyLookAt_{0};
    float shown_ = 0;
};

}  // namespace game
