#pragma once
// Tunes every wheel's spring under a vehicle from a natural frequency and a
// damping ratio, so a heavier wheel gets a stiffer spring that behaves alike.
#include <vector>

#include "engine.h"

namespace engine {
class WheelCollider;
}

namespace game {

class EasySuspension : public engine::Component {
public:
    float naturalFrequency = 10;  // per second; editor range 0 … 20
    float dampingRatio = 0.8f;    // 1 is critical damping; editor range 0 … 3
    float forceShift = 0.03f;     // world units; editor range -1 … 1
    bool setSuspensionDistance = true;

    void update() override;

    static void fields(engine::FieldList<EasySuspension>& f) {
        f("naturalFrequency", &EasySuspension::naturalFrequency)("dampingRatio", &EasySuspension::dampingRatio)(
            "forceShift", &EasySuspension::forceShift)("setSuspensionDistance", &EasySuspension::setSuspensionDistance);
    }

private:
    void tune(engine::WheelCollider& wheel, float centreOfMassHeight, float gravity) const;
    std::vector<engine::WheelCollider*> wheels_;  // found anew every frame, storage kept
};

}  // namespace game
