#pragma once
// Buttons and sliders: elements that react to the pointer. Both tint their
// graphic while pressed and ignore the pointer while not interactable.
#include <functional>
#include <vector>

#include "scene/Component.h"
#include "scene/Registry.h"
#include "ui/PointerEvents.h"
#include "ui/RectTransform.h"

namespace engine {

class Graphic;

// A list of handlers; handlers added while it runs wait for the next call.
template <class... Args>
class UiEvent {
public:
    void addListener(std::function<void(Args...)> f) { listeners_.push_back(std::move(f)); }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void invoke(Args... args) const {
        const auto copy = listeners_;
        for (const auto& f : copy) f(args...);
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    void onPointerDown(const PointerEventData&) override;
    void onPointerUp(const PointerEventData&) override;
    void update() override;
    bool isPressed() const { return pressed_; }

protected:
    template <class C>
    static void selectableFields(FieldList<C>& f) {
        f("interactable", static_cast<bool C::*>(&Selectable::interactable_))(
            "pressedTint", static_cast<Color C::*>(&Selectable::pressedTint))(
            "disabledTint", static_cast<Color C::*>(&Selectable::disabledTint));
    }
    // The graphic on the own object.
    Graphic* targetGraphic() const;

    bool interactable_ = true;
    bool pressed_ = false;
};

// A click calls the actions the scene binds ("onClick": [{"object": ...,
// "component": ..., "action": ...}]) and then the handlers code added.
class Button : public Selectable, public PointerClickHandler {
public:
    UiEvent<> onClick;
    std::vector<ActionBinding> onClickActions;
    static void fields(FieldList<Button>& f) {
        selectableFields(f);
        f("onClick", &Button::onClickActions);
    }
    void onPointerClick(const PointerEventData&) override;
};

// A horizontal slider from `minValue` (left) to `maxValue` (right). The fill
// rectangle's right anchor and the handle's anchors follow the value.
class Slider : public Selectable, public DragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    static void fields(FieldList<Slider>& f) {
        selectableFields(f);
        f("value", &Slider::value_)("minValue", &Slider::minValue)("maxValue", &Slider::maxValue)(
            "fillRect", &Slider::fillRect)("handleRect", &Slider::handleRect);
    }

    float value() const { return value_; }
    // Clamped to the range; handlers run when the value changes.
    void setValue(float v);
    float normalizedValue() const;

    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void update() override;
    // Moves the fill and handle to the value; the layout calls it before drawing.
    void updateVisuals();

private:
    void setFromPointer(glm::vec2 screenPoint);
    float value_ = 0;
};

}  // namespace engine
