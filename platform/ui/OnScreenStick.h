#pragma once
// A dynamic on-screen stick. Its own rectangle is the touch zone (give it a
// transparent Image so the pointer finds it); `background` is the stick's
// base, shown where the touch begins and dragged along when the finger goes
// past `moveThreshold`; `handle` sits inside the base at the deflection.
//
// The input vector has each axis in -1 … 1: zero inside the dead zone, one
// axis zeroed when restricted to the other, optionally snapped to -1, 0, 1.
// Derived sticks override the pointer handlers and call these first.
#include <glm/glm.hpp>

#include "scene/Component.h"
#include "scene/Registry.h"
#include "ui/PointerEvents.h"
#include "ui/RectTransform.h"

namespace engine {

enum class StickAxes { Both = 0, Horizontal = 1, Vertical = 2 };

class OnScreenStick : public Component, public PointerDownHandler, public DragHandler, public PointerUpHandler {
public:
    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    float handleRange = 1;    // how far the handle travels, in base radii
    float deadZone = 0;       // input magnitudes below this read as zero
    float moveThreshold = 1;  // past this many radii the base follows the finger
    StickAxes axisOptions = StickAxes::Both;
    bool snapX = false;
    bool snapY = false;

    template <class C>
    static void stickFields(FieldList<C>& f) {
        f("background", static_cast<Ref<RectTransform> C::*>(&OnScreenStick::background))(
            "handle", static_cast<Ref<RectTransform> C::*>(&OnScreenStick::handle))(
            "handleRange", static_cast<float C::*>(&OnScreenStick::handleRange))(
            "deadZone", static_cast<float C::*>(&OnScreenStick::deadZone))(
            "moveThreshold", static_cast<float C::*>(&OnScreenStick::moveThreshold))(
            "axisOptions", static_cast<StickAxes C::*>(&OnScreenStick::axisOptions))(
            "snapX", static_cast<bool C::*>(&OnScreenStick::snapX))("snapY", static_cast<bool C::*>(&OnScreenStick::snapY));
    }
    static void fields(FieldList<OnScreenStick>& f) { stickFields(f); }

    glm::vec2 inputVector() const { return input_; }
    float horizontal() const { return input_.x; }
    float vertical() const { return input_.y; }

    void start() override;
    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;

private:
    float snap(float value, float other) const;
    glm::vec2 input_{0};
};

}  // namespace engine
