#pragma once
// The frame stage that steps the active scene's physics world at each fixed
// step. One stage serves every runtime: add it once with
//   runtime.addStage(engine::physicsStage());
#include "scene/Runtime.h"

namespace engine {

class PhysicsStage : public FrameStage {
public:
    void fixedStep(Scene& scene, float dt) override;
    void sceneActivated(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
};

PhysicsStage& physicsStage();

}  // namespace engine
