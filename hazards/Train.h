#pragma once
// A railway crossing: the warning bell when the truck's companion nears it,
// the start trigger that sets the train off and lights the two signs, and the
// train, which travels along world X to its target coordinate.
#include <vector>

#include "engine.h"

namespace game {

class Train : public engine::Component {
public:
    static constexpr float kTravelSeconds = 20;

    bool isAct = false;
    float direction = 0;  // the world X the train travels to

    void start() override;
    void update() override;

    static void fields(engine::FieldList<Train>& f) { f("isAct", &Train::isAct)("direction", &Train::direction); }
};

class TrainAlert : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
};

class TrainPoint : public engine::Component {
public:
    static constexpr size_t kSigns = 2;

    engine::Ref<engine::GameObject> Train;
    std::vector<engine::Ref<engine::GameObject>> RRSigns;
    bool isAct = false;

    void onTriggerEnter(engine::Collider& other) override;

    static void fields(engine::FieldList<TrainPoint>& f) {
        f("Train", &TrainPoint::Train)("RRSigns", &TrainPoint::RRSigns)("isAct", &TrainPoint::isAct);
    }
};

}  // namespace game
