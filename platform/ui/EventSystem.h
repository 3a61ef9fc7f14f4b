#pragma once
// Finds the user-interface elements under a screen point and turns the
// frame's touches into pointer events. Runs with or without a window: the
// headless harness, tests and the autopilot press real buttons through it.
#include <glm/glm.hpp>

#include <map>
#include <vector>

#include "scene/Object.h"
#include "scene/Scene.h"
#include "ui/PointerEvents.h"

namespace engine {

class Graphic;
class Input;

struct UiHit {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
};

// Every ray-cast target under the point, the topmost first. Only active,
// enabled graphics with `raycastTarget` set count.
std::vector<UiHit> raycastUI(Scene& scene, glm::vec2 screenPoint);
// The same into `hits`, whose storage is kept: a touch then allocates nothing.
void raycastUI(Scene& scene, glm::vec2 screenPoint, std::vector<UiHit>& hits);
// True when an element that is not marked IgnoreGameUI is under the point:
// a touch there is meant for the interface, not for the game.
bool isOverGameUI(Scene& scene, glm::vec2 screenPoint);

// Per-scene state of the pointers: which element each finger pressed and drags.
class UiEventSystem : public SceneService {
public:
    explicit UiEventSystem(Scene& scene) : scene_(scene) {
        pointers_.reserve(kFingers);
        hits_.reserve(kHits);
    }

    // Lays out the canvases, then sends pointer-down, drag, pointer-up and click events for the frame's touches.
    void process(const Input& input);

    // True when the touch with this finger id is, right now, over an element that takes pointer input.
    bool isPointerOverGameObject(int fingerId) const;
    // The object a finger pressed, while it is held.
    GameObject* pressedObject(int fingerId) const;

private:
    struct PointerState {
        PointerEventData data;
        Ref<GameObject> press;  // receives pointer-up (the pointer-down handler, or the click handler)
        Ref<GameObject> click;  // the click handler found at pointer-down
        Ref<GameObject> drag;
    };
    PointerState& pointer(int fingerId);
    static constexpr size_t kFingers = 10, kHits = 32;

    Scene& scene_;
    // By finger, in the order they went down; a short list keeps its storage.
    std::vector<std::pair<int, PointerState>> pointers_;
    std::vector<UiHit> hits_;
};

}  // namespace engine
