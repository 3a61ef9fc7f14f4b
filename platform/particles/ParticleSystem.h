#pragma once
// A particle system simulated in world space: particles leave the emitter
// along its up axis (in a cone or from a sphere) and live out their lifetime
// where they are. Particles that enter one of the trigger volumes are
// reported to the `onParticleTrigger` hooks of the components on the same
// object, which may read them, change them (a remaining lifetime of 0 takes
// a particle away) and hand them back.
#include <glm/glm.hpp>

#include <random>
#include <vector>

#include "physics/Collider.h"
#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

struct Particle {
    glm::vec3 position{0};
    glm::vec3 velocity{0};
    float remainingLifetime = 0;
    float startLifetime = 1;
    float size = 0.2f;
    uint32_t insideMask = 0;  // trigger volumes the particle is in
};

enum class EmitterShape { Cone = 0, Sphere = 1 };

class ParticleSystem : public Component {
public:
    // The settings that shape every new particle (the "main module").
    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startLifetime = 2;
        float startSpeed = 3;
        float startSize = 0.3f;
        Color startColor{1, 1, 1, 1};
        Color endColor{1, 1, 1, 0};  // colour at the end of a particle's life
        float simulationSpeed = 1;
        float gravityModifier = 0;
        int maxParticles = 500;
        bool playOnAwake = true;
    };
    struct EmissionModule {
        float rateOverTime = 10;  // particles a second while playing
        int burstCount = 0;       // particles at the start of each cycle
    };
    struct ShapeModule {
        EmitterShape shape = EmitterShape::Cone;
        float angle = 25;  // cone half-angle, degrees
        float radius = 0.1f;
    };

    MainModule mainModule;
    EmissionModule emission;
    ShapeModule shapeModule;
    // Objects whose collider (its box, sphere or capsule) is a trigger volume;
    // an object without one counts as its unit box.
    std::vector<Ref<Transform>> triggerVolumes;

    static void fields(FieldList<ParticleSystem>& f);

    MainModule& main() { return mainModule; }

    void play();
    // Stops emitting; live particles run out. With `clear` they go at once.
    void stop(bool clear = false);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_; }
    void emit(int count);
    void clear() { particles_.clear(); }

    const std::vector<Particle>& particles() const { return particles_; }
    size_t particleCount() const { return particles_.size(); }

    // Inside `onParticleTrigger`: the particles that entered a trigger volume
    // in this step, and their new state handed back in the same order.
    size_t getTriggerParticles(std::vector<Particle>& out) const;
    void setTriggerParticles(const std::vector<Particle>& changed);

    void awake() override;
    void update() override;
    // Advances the system by `dt` seconds of game time (scaled by the simulation speed).
    void simulate(float dt);

private:
    void spawn();
    uint32_t volumesContaining(glm::vec3 p) const;
    // The trigger volumes as a step sees them: nothing moves while the
    // particles are tested, so each volume's inverse pose and shape are
    // found once a step, not once a particle.
    struct Volume {
        glm::mat4 toLocal;
        ColliderShape shape;
        uint32_t bit;
    };
    void gatherVolumes();

    std::array<Volume, 32> volumes_{};
    size_t volumeCount_ = 0;
    bool volumesGathered_ = false;  // within a step

    std::vector<Particle> particles_;
    std::vector<size_t> entered_;  // indices into particles_ during a trigger report
    bool playing_ = false;
    bool burstDue_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    std::minstd_rand random_{12345};
};

}  // namespace engine
