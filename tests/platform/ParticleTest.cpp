// Emission, play and stop, simulation speed, and the trigger module's report.
#include <gtest/gtest.h>

#include "particles/ParticleSystem.h"
#include "physics/Collider.h"
#include "support/PresentRuntime.h"

using namespace engine;
using testing_support::PresentRuntime;

namespace {

// Takes back every particle that enters a trigger volume, as a collector does.
struct Collector : Component {
    // Null until start() has run, so the hook below relies on start() coming first.
    ParticleSystem* ps = nullptr;
    // Filled by getTriggerParticles and handed back by setTriggerParticles; edits made here reach
    // the system through that second call.
    std::vector<Particle> particles;
    int calls = 0;
    size_t seen = 0;
    void start() override { ps = getComponent<ParticleSystem>(); }
    void onParticleTrigger() override {
        ++calls;
        const size_t n = ps->getTriggerParticles(particles);
        seen += n;
        // Spending the lifetime is how a particle is taken back: with none left it does not live
        // on once the list is returned.
        for (auto& p : particles) p.remainingLifetime = 0;
        ps->setTriggerParticles(particles);
    }
};

class Particles : public ::testing::Test {
protected:
    // Tests call this first, because ps stays null until then. The collector stays null too unless
    // withVolume is set, so a test that reads it must ask for the volume.
    ParticleSystem& make(bool withVolume = false, bool sphere = false) {
        p.rt().activate([&](Scene& s) {
            GameObject& o = s.createObject("Emitter");
            ps = &o.addComponent<ParticleSystem>();
            ps->mainModule.startSpeed = 5;
            ps->mainModule.startLifetime = 10;
            ps->shapeModule.angle = 0;  // straight up
            ps->shapeModule.radius = 0;
            ps->emission.rateOverTime = 10;
            if (withVolume) {
                GameObject& v = s.createObject("Volume");
                v.transform().setPosition({0, 5, 0});
                // Scaled by two around y 5, the volume spans y 4 to 6, squarely across a stream
                // that rises along x 0.
                v.transform().setLocalScale({2, 2, 2});
                if (sphere) v.addComponent<SphereCollider>().setRadius(0.25f);  // radius 0.5 once scaled
                ps->triggerVolumes.push_back(&v.transform());
                collector = &o.addComponent<Collector>();
            }
        });
        return *ps;
    }
    PresentRuntime p;
    ParticleSystem* ps = nullptr;
    Collector* collector = nullptr;
};

}  // namespace

TEST_F(Particles, ItEmitsAtItsRateWhilePlayingAndParticlesRunOut) {
    make();
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    // Ten per second for one second gives 10. With a lifetime of 10 seconds none has died yet, so
    // the count measures emission alone.
    p.rt().run(1.0);
    EXPECT_NEAR(static_cast<int>(ps->particleCount()), 10, 1);
    ps->stop();
    p.rt().run(1.0);
    EXPECT_NEAR(static_cast<int>(ps->particleCount()), 10, 1) << "stopping ends emission, not the particles";
    ps->mainModule.startLifetime = 0.5f;
    ps->play();
    p.rt().run(3.0);
    // The first particles are about five seconds old here and would live ten, so a count of zero
    // has to come from the clearing stop, not from ageing.
    ps->stop(true);
    EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(Particles, ACycleThatDoesNotLoopStopsAfterItsDuration) {
    make();
    // Awake has already started a cycle. Stopping first lets play() begin a new one under the
    // settings below.
    ps->stop();
    ps->mainModule.loop = false;
    ps->mainModule.duration = 0.5f;
    ps->emission.burstCount = 7;
    ps->play();
    p.rt().run(2.0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_NEAR(static_cast<int>(ps->particleCount()), 7 + 5, 1) << "the burst and half a second of emission";
}

TEST_F(Particles, SimulationSpeedScalesTime) {
    make();
    // One second of run time becomes two simulated ones: 2 x 10 particles, and a first particle 2
    // x 5 = 10 units up.
    ps->mainModule.simulationSpeed = 2;
    p.rt().run(1.0);
    EXPECT_NEAR(static_cast<int>(ps->particleCount()), 20, 1);
    float highest = 0;
    for (const Particle& q : ps->particles()) highest = std::max(highest, q.position.y);
    EXPECT_NEAR(highest, 5 * 2.0f, 0.5f) << "the oldest particle flew about two seconds' worth";
}

TEST_F(Particles, ParticlesEnteringATriggerVolumeAreReportedOnceAndCanBeTakenBack) {
    make(true);
    // At 5 units per second the first particle is at y 2.5 by now, short of the volume's lower
    // face at 4.
    p.rt().run(0.5);
    EXPECT_EQ(collector->calls, 0) << "no particle reached the volume at y 4 … 6 yet";
    p.rt().run(3.0);
    EXPECT_GT(collector->seen, 0u);
    for (const Particle& q : ps->particles()) EXPECT_LT(q.position.y, 4.0f) << "every particle that got in was removed";

    collector->setEnabled(false);  // now they fly through
    collector->seen = 0;
    // Uncollected for a second, the stream climbs about 5 units past y 4, so it must fill the band
    // from 4 to 6.
    p.rt().run(1.0);
    bool inside = false;
    for (const Particle& q : ps->particles()) inside |= q.position.y > 4 && q.position.y < 6;
    EXPECT_TRUE(inside);
    EXPECT_EQ(collector->seen, 0u) << "a disabled component hears nothing";
}

TEST_F(Particles, AVolumeWithAColliderTakesTheCollidersShape) {
    make(true, true);
    p.rt().run(1.0);
    bool belowTheSphere = false;  // inside the object's unit box (y 4 … 6) but not yet in the sphere (y 4.5 … 5.5)
    for (int frame = 0; frame < 60; ++frame) {
        // Particles leave 0.1 s apart and so fly 0.5 units apart, while the band looked at is 0.4
        // high. A single frame may find it empty, hence the result gathered over many frames.
        p.rt().frames(1);
        for (const Particle& q : ps->particles()) {
            belowTheSphere |= q.position.y > 4.05f && q.position.y < 4.45f;
            // The extra 0.1 is 0.02 s of flight, room for a particle to pass the surface between
            // two tests.
            EXPECT_LT(q.position.y, 4.5f + 0.1f) << "taken back on entering the sphere";
        }
    }
    EXPECT_TRUE(belowTheSphere);
    EXPECT_GT(collector->seen, 0u);
}

TEST_F(Particles, AVolumeMovedOrSwitchedOffBetweenStepsIsTestedWhereItIsNow) {
    make(true);
    Transform& volume = *ps->triggerVolumes.front();
    volume.setPosition({100, 5, 0});  // out of the stream before anything reaches it
    p.rt().run(3.0);
    EXPECT_EQ(collector->seen, 0u) << "particles pass where the volume was";
    // After three seconds the stream reaches y 15, so a volume spanning 7 to 9 now stands among
    // particles already in flight.
    volume.setPosition({0, 8, 0});
    p.rt().run(2.0);
    EXPECT_GT(collector->seen, 0u) << "the volume is met where it now stands";
    volume.gameObject().setActive(false);
    // Cleared because the volume has just been collecting; what counts is what arrives after the
    // switch-off.
    collector->seen = 0;
    p.rt().run(2.0);
    EXPECT_EQ(collector->seen, 0u) << "an inactive volume takes nothing";
}
