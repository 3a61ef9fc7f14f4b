#pragma once
// The money burst and the collecting of its particles.
#include <vector>

#include "engine.h"
#include "particles/ParticleSystem.h"

namespace game {

// Plays the burst on its own object at double speed from the first frame;
// `partWork` restarts it with a new duration and stops it 3 s later.
class PSControl : public engine::Component {
public:
    static constexpr float kSimulationSpeed = 2;
    static constexpr float kBurstSeconds = 3;

    float durationDW = 0;

    void start() override;
    void partWork(float duration);

    static void fields(engine::FieldList<PSControl>& f) { f("durationDW", &PSControl::durationDW); }

private:
    engine::Sequence waitMoney2();

    engine::Ref<engine::ParticleSystem> partSys;
};

// Takes away, at once, every particle of its own system that enters one of
// the system's trigger volumes.
class ParticleCollector : public engine::Component {
public:
    void start() override;
    void onParticleTrigger() override;

private:
    engine::Ref<engine::ParticleSystem> ps;
    std::vector<engine::Particle> particles;  // working list, kept to spare allocations
};

}  // namespace game
