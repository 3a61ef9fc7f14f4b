#pragma once
// Pointer events delivered to user-interface components. A component takes
// an event by also deriving from the handler for it; the event system sends
// it to the first object, from the element under the pointer up through its
// parents, that has a handler of that kind.
#include <glm/glm.hpp>

namespace engine {

class Camera;
class GameObject;

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0};       // screen pixels, origin bottom-left
    glm::vec2 delta{0};          // movement since the last event of this pointer
    glm::vec2 pressPosition{0};  // where the pointer went down
    const Camera* pressEventCamera = nullptr;  // none on an overlay canvas
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEventData& e) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEventData& e) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(const PointerEventData& e) = 0;
};

// Down and up on the same element.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEventData& e) = 0;
};

}  // namespace engine
