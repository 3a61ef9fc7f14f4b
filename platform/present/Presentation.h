#pragma once
// The presentation layer without any device: user interface, cameras,
// animators, particles, renderer data and audio sources. Both modes run it;
// the window adds drawing and sound on top.
#include "scene/Registry.h"
#include "scene/Runtime.h"

namespace engine {

// Every presentation component that scene and prefab files may name.
void registerPresentationComponents(ComponentRegistry& registry);

// Joins the frame: pointer events right after input, camera brains and the
// user-interface layout in the late update, once the game has moved things.
class PresentationStage final : public FrameStage {
public:
    void beforeFrame(Scene& scene) override;
    void lateUpdate(Scene& scene, float dt) override;
};

}  // namespace engine
