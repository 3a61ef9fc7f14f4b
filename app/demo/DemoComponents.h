#pragma once
// The small behaviours of the demo scene (assets/scenes/Demo.json), which
// shows what the presentation layer draws and plays.
#include "anim/Animator.h"
#include "audio/Audio.h"
#include "camera/VirtualCamera.h"
#include "scene/Component.h"
#include "scene/Registry.h"
#include "ui/Button.h"
#include "ui/Graphic.h"

namespace app {

// Wires the demo's HUD: the button honks and counts, the slider sets the music volume.
class DemoHud : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> counter;
    engine::Ref<engine::Slider> volume;
    engine::Ref<engine::AudioSource> music;
    engine::Ref<engine::AudioSource> effects;
    engine::AudioClip clickClip;
    std::vector<engine::Ref<engine::Animator>> lights;  // get "isLight" at the start
    engine::Ref<engine::VirtualCamera> sideCamera;      // every click swaps the view to it and back

    static void fields(engine::FieldList<DemoHud>& f) {
        f("button", &DemoHud::button)("counter", &DemoHud::counter)("volume", &DemoHud::volume)("music", &DemoHud::music)(
            "effects", &DemoHud::effects)("clickClip", &DemoHud::clickClip)("lights", &DemoHud::lights)(
            "sideCamera", &DemoHud::sideCamera);
    }
    void start() override;
    int clicks() const { return clicks_; }

private:
    int clicks_ = 0;
};

// Moves its object along its forward axis; after `distance` it jumps back
// (`loop`) or turns round. An animator on it walks while it moves.
class DemoMover : public engine::Component {
public:
    float speed = 4;
    float distance = 40;
    bool loop = true;

    static void fields(engine::FieldList<DemoMover>& f) {
        f("speed", &DemoMover::speed)("distance", &DemoMover::distance)("loop", &DemoMover::loop);
    }
    void start() override;
    void update() override;

private:
    float travelled_ = 0;
    glm::vec3 origin_{0};
};

void registerDemoComponents(engine::ComponentRegistry& registry);

}  // namespace app
