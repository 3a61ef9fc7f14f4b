#pragma once
// The presentation layer without any device: user interface, cameras,
// animators, particles, renderer data and audio sources. Both modes run it;
// the window adds drawing and sound on top.
#include "input/TapToHold.h"
#include "scene/Registry.h"
#include "scene/Runtime.h"

namespace engine {

// Every presentation component that scene and prefab files may name.
void registerPresentationComponents(ComponentRegistry& registry);

// Joins the frame: pointer events right after input, camera brains and the
// user-interface layout in the late update, once the game has moved things.
// It also keeps the input's "tap to hold" in step with the player's setting;
// like every stage it must outlive the runtime it joins.
class PresentationStage final : public FrameStage {
public:
    void beforeFrame(Scene& scene) override;
    void lateUpdate(Scene& scene, float dt) override;
    void sceneActivated(Scene& scene) override;
    const TapToHold& tapToHold() const { return tapToHold_; }

private:
    void followSettings(Runtime& runtime);
    TapToHold tapToHold_;
    Input* filtered_ = nullptr;
};

}  // namespace engine
