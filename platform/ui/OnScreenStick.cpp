/*
 * Turns a finger's drag into an input vector and moves the stick's base and handle to match.
 * Pressing shows the base at the finger and runs a first drag step. Each drag measures the finger
 * from the base's centre in radii, and lifting clears the input and hides the base.
 */
#include "ui/OnScreenStick.h"

#include <cmath>

#include "ui/RectTransform.h"

namespace engine {

void OnScreenStick::start() {
    if (RectTransform* bg = background.get()) bg->gameObject().setActive(false);
}

void OnScreenStick::onPointerDown(const PointerEventData& e) {
    if (RectTransform* bg = background.get()) {
        bg->transform().setPosition(glm::vec3(e.position, bg->transform().position().z));
        bg->gameObject().setActive(true);
    }
    onDrag(e);
}

float OnScreenStick::snap(float value, float other) const {
    if (value == 0) return 0;
    // A mostly diagonal push keeps both axes; otherwise the weaker one drops.
    const float angle = glm::degrees(std::atan2(std::abs(other), std::abs(value)));
    // A value of 0.3 against 0.9 lies about 72 degrees off this axis and reads 0; 0.5 against 0.5
    // lies at 45 and keeps both.
    if (angle > 67.5f) return 0;
    return value > 0 ? 1.0f : -1.0f;
}

void OnScreenStick::onDrag(const PointerEventData& e) {
    RectTransform* bg = background.get();
    if (!bg) return;
    const ScreenRect area = bg->screenRect();
    // The lower bound avoids dividing by zero when the base has no size.
    const glm::vec2 radius = glm::max(area.size() * 0.5f, glm::vec2(1e-3f));
    glm::vec2 in = (e.position - area.center()) / radius;
    if (axisOptions == StickAxes::Horizontal) in.y = 0;
    if (axisOptions == StickAxes::Vertical) in.x = 0;

    const float magnitude = glm::length(in);
    if (magnitude > moveThreshold && magnitude > 0) {
        // Drag the base along so the finger stays at the threshold's distance.
        const glm::vec2 shift = (in / magnitude) * (magnitude - moveThreshold) * radius;
        Transform& t = bg->transform();
        t.setPosition(t.position() + glm::vec3(shift, 0));
    }
    if (magnitude < deadZone) {
        in = {0, 0};
    } else if (magnitude > 1) {
        in /= magnitude;
    }
    // Both snaps read this copy, or snapping x would change the angle that y is judged by.
    const glm::vec2 raw = in;
    if (snapX) in.x = snap(raw.x, raw.y);
    if (snapY) in.y = snap(raw.y, raw.x);
    input_ = in;
    if (RectTransform* h = handle.get()) h->anchoredPosition = in * (bg->size() * 0.5f) * handleRange;
}

void OnScreenStick::onPointerUp(const PointerEventData&) {
    input_ = {0, 0};
    if (RectTransform* h = handle.get()) h->anchoredPosition = {0, 0};
    if (RectTransform* bg = background.get()) bg->gameObject().setActive(false);
}

}  // namespace engine
