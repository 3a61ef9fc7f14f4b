#pragma once
// The barriers and lights of a railway crossing. On the object of the
// crossing's warning trigger (beside its TrainAlert): when the truck's
// companion enters, the barrier arms swing down across the road and the
// crossing's lamps flash; once the train's whole length is past the road, the
// arms swing up again. Presentation only: the barriers stop nothing, the train
// is the hazard.
#include <vector>

#include "engine.h"
#include "presentation.h"

namespace game {

class CrossingGate : public engine::Component {
public:
    static constexpr float kSwingSeconds = 1.5f;

    std::vector<engine::Ref<engine::Transform>> barriers;  // pivots: 0 degrees about z is across the road
    std::vector<engine::Ref<engine::GameObject>> lamps;    // each with an animator's "isLight"; none: the crossing's signs
    engine::Ref<engine::GameObject> train;                 // with its Train and deadly box; none: the crossing's train
    float raisedAngle = 85;  // degrees about the pivot's z, towards the side its arm reaches out on
    float roadHalfWidth = 6;  // the train has passed once its box is this far beyond the crossing's centre

    static void fields(engine::FieldList<CrossingGate>& f) {
        f("barriers", &CrossingGate::barriers)("lamps", &CrossingGate::lamps)("train", &CrossingGate::train)(
            "raisedAngle", &CrossingGate::raisedAngle)("roadHalfWidth", &CrossingGate::roadHalfWidth);
    }

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void update() override;

    bool lowered() const { return lowered_; }
    // 0 raised, 1 down across the road.
    float closed() const { return closed_; }

private:
    bool trainHasPassed() const;
    void place();

    std::vector<float> raisedSign_;  // which way each arm turns to rise, from its rest rotation
    std::vector<glm::quat> rest_;
    bool lowered_ = false;     // lowering or down; false again once raised
    bool raising_ = false;
    double swingStart_ = 0;    // when the arms began their swing
    float closedAtStart_ = 0;  // and how far down they were then
    float closed_ = 0;
    float crossingX_ = 0;  // the road's world x at the rails
};

}  // namespace game
