/*
 * Pointer handlers record the state, and update() turns it into the tint and the slider's anchors
 * every frame. A click reaches the scene's bound actions first, then the listeners. A press or
 * drag on a slider is mapped through the track rectangle to a value and goes through setValue(),
 * which clamps it, moves the visuals and notifies.
 */
#include "ui/Button.h"

#include <algorithm>

#include "ui/Graphic.h"
#include "ui/RectTransform.h"

namespace engine {

Graphic* Selectable::targetGraphic() const { return getComponent<Graphic>(); }

void Selectable::onPointerDown(const PointerEventData&) { pressed_ = interactable_; }
void Selectable::onPointerUp(const PointerEventData&) { pressed_ = false; }

void Selectable::update() {
    if (Graphic* g = targetGraphic()) g->setTint(!interactable_ ? disabledTint : pressed_ ? pressedTint : Color(1));
}

void Button::onPointerClick(const PointerEventData&) {
    if (!interactable_ || !isActiveAndEnabled()) return;
    const auto actions = onClickActions;  // an action may load a scene or change the list
    for (const ActionBinding& a : actions) a.invoke();
    onClick.invoke();
}

void Slider::setValue(float v) {
    // The range may run backwards, and std::clamp needs its bounds in order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    // Compared after clamping: pushing past an end the slider already sits at notifies no one.
    if (v == value_) return;
    value_ = v;
    updateVisuals();
    onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Also holds for a reversed range: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::updateVisuals() {
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = n;
    }
    if (RectTransform* handle = handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = n;
}

void Slider::update() {
    Selectable::update();
    updateVisuals();
}

void Slider::setFromPointer(glm::vec2 screenPoint) {
    if (!interactable_) return;
    // The fill's parent spans the track; without a fill the slider's own rectangle does.
    const RectTransform* track = getComponent<RectTransform>();
    if (RectTransform* fill = fillRect.get())
        if (Transform* p = fill->transform().parent())
            if (auto* r = p->gameObject().getComponent<RectTransform>()) track = r;
    if (!track) return;
    glm::vec2 local;
    if (!screenPointToLocalPointInRectangle(*track, screenPoint, nullptr, local) || track->width() <= 0) return;
    // On a track 200 wide whose left edge is at -100, a local x of -50 gives n = 0.25.
    const float n = std::clamp((local.x - track->rectMin().x) / track->width(), 0.0f, 1.0f);
    setValue(minValue + n * (maxValue - minValue));
}

void Slider::onPointerDown(const PointerEventData& e) {
    Selectable::onPointerDown(e);
    setFromPointer(e.position);
}

void Slider::onDrag(const PointerEventData& e) { setFromPointer(e.position); }

}  // namespace engine
