#include "MoneyParticles.h"

namespace game {

void PSControl::start() {
    partSys = getComponent<engine::ParticleSystem>();
    if (!partSys) return;
    partSys->main().simulationSpeed = kSimulationSpeed;
    partSys->play();
}

// A second call within the 3 s restarts the burst; the earlier wait still stops it on time.
void PSControl::partWork(float duration) {
    if (!partSys) return;
    partSys->stop();
    partSys->main().duration = duration;
    partSys->play();
    startSequence(waitMoney2());
}

engine::Sequence PSControl::waitMoney2() {
    co_await engine::seconds(kBurstSeconds);
    if (partSys) partSys->stop();
}

void ParticleCollector::start() { ps = getComponent<engine::ParticleSystem>(); }

void ParticleCollector::onParticleTrigger() {
    if (!ps) return;
    const size_t n = ps->getTriggerParticles(particles);
    for (size_t i = 0; i < n; ++i) particles[i].remainingLifetime = 0;
    ps->setTriggerParticles(particles);
}

}  // namespace game
