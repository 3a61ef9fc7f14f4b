#pragma once
// The ready screen's hand showing the control: it comes down onto the touch
// spot, stays pressed while the spot's dot swells (the truck speeds up while
// the finger stays), lifts off and rests, over and over. Runs only while the
// ready screen shows.
#include "engine.h"
#include "presentation.h"

namespace game {

class HoldHint : public engine::Component {
public:
    engine::Ref<engine::RectTransform> hand;  // pressed: drawn smaller and nearer the spot
    engine::Ref<engine::RectTransform> dot;   // swells while the hand holds
    float pressSeconds = 0.3f;   // coming down, and again lifting off
    float holdSeconds = 1.4f;
    float restSeconds = 0.5f;
    float liftedScale = 1.2f;    // the hand's size off the screen, against 1 pressed
    float liftedRise = 60;       // how far below the spot the lifted hand is, in canvas pixels
    float heldDotScale = 1.5f;   // the dot's size at the end of a hold, against 1 at rest

    static void fields(engine::FieldList<HoldHint>& f) {
        f("hand", &HoldHint::hand)("dot", &HoldHint::dot)("pressSeconds", &HoldHint::pressSeconds)(
            "holdSeconds", &HoldHint::holdSeconds)("restSeconds", &HoldHint::restSeconds)("liftedScale", &HoldHint::liftedScale)(
            "liftedRise", &HoldHint::liftedRise)("heldDotScale", &HoldHint::heldDotScale);
    }

    void start() override;
    void update() override;

    // How far pressed the hand is (0 lifted … 1 pressed) and how swollen the
    // dot (0 … 1), `t` seconds into a cycle.
    struct Pose {
        float press, swell;
    };
    Pose poseAt(float t) const;

private:
    void show(const Pose& pose);
    glm::vec2 handRest_{0};  // the hand's place when pressed, as the screen sets it
    float elapsed_ = 0;
};

}  // namespace game
