#include "MoneyPopup.h"

#include <fmt/format.h>

#include "scene/PrefabPool.h"

namespace game {

void MoneyPopup::launch(glm::vec2 screenPoint, int amount) {
    auto* text = getComponent<engine::Text>();
    if (!text) return;
    text->setText(fmt::format("+${}", amount));
    colour_ = text->color();
    from_ = screenPoint;
    launched_ = true;
    timing_ = false;
    place(0);
}

void MoneyPopup::update() {
    if (!launched_) return;
    // The flight is timed from the frame it was launched in, even when a
    // physics step launched it.
    const double now = time().time();
    if (!timing_) {
        timing_ = true;
        startTime_ = now;
    }
    if (now >= startTime_ + flightTime) {
        launched_ = false;
        // The text as it was launched: a popup comes back from its pool with the template's colour.
        if (auto* text = getComponent<engine::Text>()) text->setColor(colour_);
        scene().destroy(gameObject());
        return;
    }
    place(flightTime > 0 ? static_cast<float>((now - startTime_) / flightTime) : 1.0f);
}

void MoneyPopup::place(float progress) {
    const auto* canvas = gameObject().getComponentInParent<engine::Canvas>();
    const float pixels = canvas ? canvas->scaleFactor() : 1.0f;
    const float eased = 1 - (1 - progress) * (1 - progress);  // fast off the mark, slowing as it rises
    transform().setPosition({from_.x, from_.y + rise * pixels * eased, 0});
    // Fully visible for the first 60 % of the flight, then fading out.
    if (auto* text = getComponent<engine::Text>()) {
        engine::Color c = colour_;
        c.a *= progress < 0.6f ? 1.0f : (1 - progress) / 0.4f;
        text->setColor(c);
    }
}

void MoneyPopups::start() {
    if (popup) engine::pool(scene(), popup).reserve(kPopupCopies);
}

void MoneyPopups::show(glm::vec3 worldPoint, int amount) {
    const engine::Camera* camera = engine::Camera::main(scene());
    if (!camera || !popup) return;
    const glm::vec3 screen = camera->worldToScreenPoint(worldPoint + glm::vec3(0, lift, 0));
    if (screen.z <= 0) return;  // behind the camera: nothing to rise from
    engine::GameObject* made = engine::pool(scene(), popup).take(std::nullopt, std::nullopt, &transform());
    if (!made) return;
    if (auto* flight = made->getComponent<MoneyPopup>()) flight->launch(glm::vec2(screen), amount);
}

void showMoneyPopup(engine::Scene& scene, glm::vec3 worldPoint, int amount) {
    if (auto* popups = scene.findObjectOfType<MoneyPopups>()) popups->show(worldPoint, amount);
}

}  // namespace game
