/*
 * Wires the demo scene in start(), hooking the HUD's button and slider to text, sound and camera,
 * then moves objects by frame time in update(). Unset references are skipped.
 */
#include "demo/DemoComponents.h"

#include <string>

#include "anim/Animator.h"
#include "time/Time.h"
#include "ui/Button.h"
#include "ui/Graphic.h"

namespace app {

void DemoHud::start() {
    for (auto& l : lights)
        if (l) l->setBool("isLight", true);
    if (engine::Button* b = button.get()) {
        b->onClick.addListener([this] {
            ++clicks_;
            if (engine::Text* t = counter.get()) t->setText("Honks: " + std::to_string(clicks_));
            if (engine::AudioSource* s = effects.get()) s->playOneShot(clickClip, 0.8f);
            // Odd clicks raise the priority to 20, even ones drop it back to 0.
            if (engine::VirtualCamera* v = sideCamera.get()) v->priority = clicks_ % 2 ? 20 : 0;
        });
    }
    if (engine::Slider* s = volume.get()) {
        // Set before the listener is added, so this first value isn't sent back to the music.
        if (engine::AudioSource* m = music.get()) s->setValue(m->volume);
        s->onValueChanged.addListener([this](float v) {
            if (engine::AudioSource* m = music.get()) m->setVolume(v);
        });
    }
}

void DemoMover::start() {
    origin_ = transform().position();
    if (auto* a = getComponent<engine::Animator>()) a->setBool("isWalk", true);
}

void DemoMover::update() {
    const float step = speed * time().deltaTime();
    travelled_ += step;
    transform().translate({0, 0, step});
    if (travelled_ < distance) return;
    // Any overshoot is dropped, not carried over: at speed 4 and distance 40 a leg takes about ten
    // seconds.
    travelled_ = 0;
    if (loop) {
        transform().setPosition(origin_);
    } else {
        transform().rotate({0, 180, 0});
    }
}

void registerDemoComponents(engine::ComponentRegistry& registry) {
    registry.add<DemoHud>("DemoHud");
    registry.add<DemoMover>("DemoMover");
}

}  // namespace app
