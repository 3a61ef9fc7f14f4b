#pragma once
// What a speed radar shows when the truck passes under it: its lamp turns
// green when the truck keeps to the limit and red when it is caught, with a
// short pop of the lamp. The game-over card then names the caught speed
// against the limit (EndCauseText). Presentation only: the catch itself is the controller's.
#include <optional>
#include <string>

#include "engine.h"
#include "presentation.h"

namespace game {

class RadarFlash : public engine::Component {
public:
    enum class Verdict { None, Passed, Caught };

    engine::Ref<engine::MeshRenderer> lamp;       // the light that flashes
    engine::Ref<engine::TextLabel3D> readout;     // its outline takes the verdict's colour
    engine::Ref<engine::Decal> stripe;            // the line across the road, tinted too
    engine::Color passedColor{0.18f, 0.82f, 0.35f, 1};
    engine::Color caughtColor{1.0f, 0.23f, 0.19f, 1};
    float popScale = 1.8f;     // the lamp grows to this and back when it flashes
    float popSeconds = 0.15f;  // each way

    void onTriggerEnter(engine::Collider& other) override;

    Verdict verdict() const { return verdict_; }
    int caughtSpeed() const { return speed_; }
    int limit() const { return limit_; }

    static void fields(engine::FieldList<RadarFlash>& f);

private:
    void shrinkLamp();

    Verdict verdict_ = Verdict::None;
    int speed_ = 0;
    int limit_ = 0;
    std::optional<glm::vec3> lampRest_;  // the lamp's scale before its first pop
};

// "125 in an 80 zone": the caught speed against the radar's limit.
std::string caughtSpeedText(int speed, int limit);

}  // namespace game
