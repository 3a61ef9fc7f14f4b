/*
 * Ties component classes to the names used in files, and runs the presentation layer's share of a
 * frame. Before the frame, the tap-to-hold filter is matched to the settings and pointer events
 * are handled; camera brains and then canvas layout follow in the late update.
 */
#include "present/Presentation.h"

#include "anim/Animator.h"
#include "audio/Audio.h"
#include "camera/Camera.h"
#include "camera/VirtualCamera.h"
#include "particles/ParticleSystem.h"
#include "render/MeshRenderer.h"
#include "render/RoadStrip.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"
#include "ui/IgnoreGameUI.h"
#include "ui/OnScreenStick.h"
#include "ui/RectTransform.h"

namespace engine {

// Files refer to components by these strings, so renaming one breaks files that use it.
void registerPresentationComponents(ComponentRegistry& r) {
    r.add<MeshRenderer>("MeshRenderer");
    r.add<RoadStrip>("RoadStrip");
    r.add<TextLabel3D>("TextLabel3D");
    r.add<Decal>("Decal");
    r.add<DirectionalLight>("DirectionalLight");
    r.add<Environment>("Environment");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<Animator>("Animator");
    r.add<Camera>("Camera");
    r.add<VirtualCamera>("VirtualCamera");
    r.add<CameraBrain>("CameraBrain");
    r.add<Canvas>("Canvas");
    r.add<RectTransform>("RectTransform");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Slider>("Slider");
    r.add<IgnoreGameUI>("IgnoreGameUI");
    r.add<OnScreenStick>("OnScreenStick");
    r.add<AudioSource>("AudioSource");
}

void PresentationStage::followSettings(Runtime& runtime) {
    // Runs once: filtered_ stays set, so the filter and its callback remain tied to the first
    // runtime passed in, which the lambda holds by reference.
    if (!filtered_) {
        filtered_ = &runtime.input();
        filtered_->setFilter(&tapToHold_);
        // A tap on a button is a click, never the start of a hold.
        tapToHold_.holdable = [&runtime](glm::vec2 p) {
            Scene* active = runtime.activeScene();
            // Without an active scene there is no interface to hit, so a hold may start anywhere.
            return !active || !isOverGameUI(*active, p);
        };
    }
    // Outside the block above, so a setting changed during play takes effect at the next frame.
    tapToHold_.setEnabled(runtime.settings().tapToHold(), runtime.input());
}

void PresentationStage::sceneActivated(Scene& scene) { followSettings(scene.runtime()); }

void PresentationStage::beforeFrame(Scene& scene) {
    followSettings(scene.runtime());
    scene.service<UiEventSystem>().process(scene.runtime().input());
}

void PresentationStage::lateUpdate(Scene& scene, float dt) {
    updateCameraBrains(scene, dt);
    layoutCanvasesIfChanged(scene);
}

}  // namespace engine
