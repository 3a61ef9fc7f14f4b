/*
 * Emits, moves and retires particles, and reports those that enter a trigger volume. Each simulate
 * call gathers the volumes, emits what is due, moves every particle, calls the trigger hooks and
 * then removes the expired. Particles remember the volumes they were in as a bit mask, and
 * comparing it with the new mask finds the entries. The entered_ list holds indices into
 * particles_, so it has meaning just while the hooks run.
 */
#include "particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "physics/Collider.h"
#include "time/Time.h"

namespace engine {

void ParticleSystem::fields(FieldList<ParticleSystem>& f) {
    using P = ParticleSystem;
    // Two member pointers reach through a module into its setting, so the nested settings appear
    // under one flat list of names.
    f("duration", &P::mainModule, &MainModule::duration)("loop", &P::mainModule, &MainModule::loop)(
        "startLifetime", &P::mainModule, &MainModule::startLifetime)("startSpeed", &P::mainModule, &MainModule::startSpeed)(
        "startSize", &P::mainModule, &MainModule::startSize)("startColor", &P::mainModule, &MainModule::startColor)(
        "endColor", &P::mainModule, &MainModule::endColor)("simulationSpeed", &P::mainModule, &MainModule::simulationSpeed)(
        "gravityModifier", &P::mainModule, &MainModule::gravityModifier)("maxParticles", &P::mainModule, &MainModule::maxParticles)(
        "playOnAwake", &P::mainModule, &MainModule::playOnAwake)("rateOverTime", &P::emission, &EmissionModule::rateOverTime)(
        "burstCount", &P::emission, &EmissionModule::burstCount)("shape", &P::shapeModule, &ShapeModule::shape)(
        "angle", &P::shapeModule, &ShapeModule::angle)("radius", &P::shapeModule, &ShapeModule::radius)(
        "triggerVolumes", &P::triggerVolumes);
}

void ParticleSystem::awake() {
    // Room for the most it may hold, made at load: an emitter that fills up
    // does not grow its list inside a frame.
    constexpr int kMostReserved = 4096;
    // The clamp also turns a negative limit into 0 before the cast to an unsigned size. A limit
    // above 4096 still holds in spawn; the list then grows as needed.
    particles_.reserve(static_cast<size_t>(std::clamp(mainModule.maxParticles, 0, kMostReserved)));
    if (mainModule.playOnAwake) play();
}

void ParticleSystem::play() {
    // A second play leaves the running cycle alone; after a stop it starts a new cycle with its
    // burst.
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    burstDue_ = true;
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::emit(int count) {
    if (!volumesGathered_) gatherVolumes();  // a burst asked for between steps
    for (int i = 0; i < count; ++i) spawn();
}

void ParticleSystem::spawn() {
    // At the limit a new particle is dropped and not queued, so a burst of 50 with room for 20
    // yields 20.
    if (static_cast<int>(particles_.size()) >= mainModule.maxParticles) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Transform& t = transform();
    glm::vec3 dir, offset;
    if (shapeModule.shape == EmitterShape::Sphere) {
        // Uniform on the sphere: z uniform in -1..1, angle uniform.
        const float z = unit(random_) * 2 - 1, a = glm::two_pi<float>() * unit(random_);
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = {r * std::cos(a), z, r * std::sin(a)};
        offset = dir * shapeModule.radius;
    } else {
        const float maxAngle = glm::radians(std::clamp(shapeModule.angle, 0.0f, 90.0f));
        // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone's cap
        // instead of crowding them at the axis. With a 60 degree half-angle the cosine runs from
        // 0.5 to 1.
        const float cosA = 1 - unit(random_) * (1 - std::cos(maxAngle)), a = glm::two_pi<float>() * unit(random_);
        const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
        dir = {sinA * std::cos(a), cosA, sinA * std::sin(a)};
        // The square root gives equal areas equal shares of the disc; without it particles would
        // bunch at the centre. The same angle serves direction and offset, so each particle leans
        // outward from its starting point.
        const float rr = shapeModule.radius * std::sqrt(unit(random_));
        offset = {rr * std::cos(a), 0, rr * std::sin(a)};
    }
    Particle p;
    p.position = t.transformPoint(offset);
    p.velocity = t.transformDirection(dir) * mainModule.startSpeed;
    p.startLifetime = p.remainingLifetime = std::max(mainModule.startLifetime, 1e-4f);
    p.size = mainModule.startSize;
    p.insideMask = volumesContaining(p.position);  // born inside is not entering
    particles_.push_back(p);
}

namespace {

// Whether a point given in an object's local space lies inside a collider shape.
bool insideShape(const ColliderShape& shape, glm::vec3 local) {
    const glm::vec3 d = local - shape.center;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: return glm::all(glm::lessThanEqual(glm::abs(d), shape.size * 0.5f));
        case ColliderShape::Kind::Sphere: return glm::length(d) <= shape.radius;
        case ColliderShape::Kind::Capsule: {
            // Half the length of the capsule's inner segment. Height 2 with radius 0.5 gives 0.5;
            // a height below twice the radius gives 0, which leaves a sphere.
            const float half = std::max(0.0f, shape.height * 0.5f - shape.radius);
            glm::vec3 axis(0);
            axis[std::clamp(shape.direction, 0, 2)] = 1;
            // The nearest point on the segment, so one distance test covers both the caps and the
            // side.
            const float along = std::clamp(glm::dot(d, axis), -half, half);
            return glm::length(d - axis * along) <= shape.radius;
        }
    }
    return false;
}

}  // namespace

void ParticleSystem::gatherVolumes() {
    volumeCount_ = 0;
    // The mask has 32 bits, one for each volume, so entries past the first 32 in the list are not
    // tested.
    const size_t n = std::min<size_t>(triggerVolumes.size(), volumes_.size());
    for (size_t i = 0; i < n; ++i) {
        const Transform* v = triggerVolumes[i].get();
        if (!v || !v->gameObject().activeInHierarchy()) continue;
        const Collider* c = v->gameObject().getComponent<Collider>();
        const ColliderShape shape = c && c->enabled() ? c->shape() : ColliderShape::box(glm::vec3(0), glm::vec3(1));
        // The bit follows the place in triggerVolumes, not in the packed array. Skipping an
        // inactive volume thus leaves the others' bits as they were, and masks stay comparable
        // between steps.
        volumes_[volumeCount_++] = {v->worldToLocal(), shape, 1u << i};
    }
}

uint32_t ParticleSystem::volumesContaining(glm::vec3 p) const {
    uint32_t mask = 0;
    for (size_t i = 0; i < volumeCount_; ++i) {
        const Volume& v = volumes_[i];
        if (insideShape(v.shape, glm::vec3(v.toLocal * glm::vec4(p, 1.0f)))) mask |= v.bit;
    }
    return mask;
}

void ParticleSystem::update() { simulate(time().deltaTime()); }

void ParticleSystem::simulate(float dtGame) {
    // A negative simulation speed counts as 0 and freezes the system.
    const float dt = dtGame * std::max(mainModule.simulationSpeed, 0.0f);
    // An idle system with nothing in the air tests no volume.
    if (playing_ || !particles_.empty())
        gatherVolumes();
    else
        volumeCount_ = 0;
    // Tells emit that the volumes are current, so the burst and the steady emission below do not
    // gather them again.
    volumesGathered_ = true;
    if (playing_) {
        if (burstDue_) {
            burstDue_ = false;
            emit(emission.burstCount);
        }
        cycleTime_ += dt;
        const float duration = std::max(mainModule.duration, 1e-3f);
        // Emission stops at the end of the cycle unless it loops.
        const float emitting = mainModule.loop ? dt : std::max(0.0f, dt - std::max(0.0f, cycleTime_ - duration));
        // Carries fractions of a particle between steps. A rate of 10 at 60 steps a second adds
        // about 0.17 each time, so roughly every sixth step emits one.
        emitDebt_ += emission.rateOverTime * emitting;
        const int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        emit(due);
        if (cycleTime_ >= duration) {
            if (mainModule.loop) {
                // Keeps the time past the end so that the rhythm does not drift. A step that skips
                // several cycles still leaves one burst due, which goes out in the next step.
                cycleTime_ = std::fmod(cycleTime_, duration);
                burstDue_ = emission.burstCount > 0;
            } else {
                playing_ = false;
            }
        }
    }

    const glm::vec3 gravity(0, -9.81f * mainModule.gravityModifier, 0);
    entered_.clear();
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        // Particles emitted above take part as well, so a new one is aged and moved by the whole
        // step at once.
        p.remainingLifetime -= dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        if (triggerVolumes.empty()) continue;
        const uint32_t inside = volumesContaining(p.position);
        // Bits set now but not before are entries: from 01 to 11 the new bit is 10. A particle is
        // listed once even if it enters two volumes together, and leaving and returning counts as
        // a new entry.
        if (inside & ~p.insideMask) entered_.push_back(i);
        p.insideMask = inside;
    }
    volumesGathered_ = false;  // the trigger hooks may move volumes or emit
    if (!entered_.empty()) {
        for (const auto& c : gameObject().components())
            if (c.get() != this && c->hasStarted() && c->isActiveAndEnabled()) c->onParticleTrigger();
        entered_.clear();
    }
    // Removal waits until after the hooks because erasing would shift the indices in entered_. It
    // also takes away particles whose lifetime a hook set to 0.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
}

size_t ParticleSystem::getTriggerParticles(std::vector<Particle>& out) const {
    out.clear();
    for (size_t i : entered_) out.push_back(particles_[i]);
    return out.size();
}

// Matches by position in the list, so the caller must keep the order from getTriggerParticles.
// Each particle is replaced whole, and surplus entries are ignored.
void ParticleSystem::setTriggerParticles(const std::vector<Particle>& changed) {
    const size_t n = std::min(changed.size(), entered_.size());
    for (size_t i = 0; i < n; ++i) particles_[entered_[i]] = changed[i];
}

}  // namespace engine
