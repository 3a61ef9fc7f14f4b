#pragma once
// On the finish line: a burst of confetti and coins as the truck crosses it.
// Presentation only; the finish itself is the line's own behaviour.
#include <vector>

#include "engine.h"
#include "presentation.h"

namespace game {

class FinishCelebration : public engine::Component {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> bursts;

    void onTriggerEnter(engine::Collider& other) override;
    bool celebrated() const { return celebrated_; }

    static void fields(engine::FieldList<FinishCelebration>& f) { f("bursts", &FinishCelebration::bursts); }

private:
    bool celebrated_ = false;
};

}  // namespace game
