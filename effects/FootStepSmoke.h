#pragma once
// Dust behind the truck: long-lived slow particles while it moves, short
// quick puffs while it stands.
#include "engine.h"
#include "particles/ParticleSystem.h"

namespace game {

class PathFollower;

class FootStepSmoke : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> partSys;
    engine::Ref<PathFollower> pathFollower;
    engine::ParticleSystem::MainModule* particleDuration = nullptr;

    void start() override;
    void update() override;

    static void fields(engine::FieldList<FootStepSmoke>& f);
};

}  // namespace game
