#include "ui/EventSystem.h"

#include <algorithm>

#include "input/Input.h"
#include "scene/Runtime.h"
#include "ui/Canvas.h"
#include "ui/Graphic.h"
#include "ui/IgnoreGameUI.h"
#include "ui/RectTransform.h"

namespace engine {
namespace {

// Depth first in child order, which is the drawing order: later is on top.
void collect(const Transform& t, glm::vec2 p, int order, std::vector<UiHit>& out) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    for (const auto& component : o.components()) {
        auto* g = dynamic_cast<Graphic*>(component.get());
        if (!g || g->isBeingDestroyed() || !g->enabled() || !g->raycastTarget()) continue;
        const RectTransform* r = g->rect();
        if (r && r->containsScreenPoint(p)) out.push_back({&o, g, order});
    }
    for (Transform* c : t.children()) collect(*c, p, order, out);
}

// A canvas inside another canvas is searched as part of its parent.
bool isNested(const Canvas& c) {
    const Transform* p = c.transform().parent();
    return p && p->gameObject().getComponentInParent<Canvas>();
}

template <class Handler>
GameObject* findHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject().components())
            if (!c->isBeingDestroyed() && c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return &t->gameObject();
    }
    return nullptr;
}

// Every enabled handler of that kind on the object gets the event.
template <class Handler, class F>
void send(GameObject* target, F&& call) {
    if (!target) return;
    std::vector<Handler*> handlers;
    for (const auto& c : target->components())
        if (!c->isBeingDestroyed() && c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<Handler*>(c.get())) handlers.push_back(h);
    for (Handler* h : handlers) call(*h);
}

}  // namespace

std::vector<UiHit> raycastUI(Scene& scene, glm::vec2 screenPoint) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : scene.objectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && !isNested(*c)) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiHit> hits;
    for (Canvas* c : canvases) collect(c->transform(), screenPoint, c->sortingOrder, hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

bool isOverGameUI(Scene& scene, glm::vec2 screenPoint) {
    for (const UiHit& hit : raycastUI(scene, screenPoint))
        if (!hit.gameObject->getComponent<IgnoreGameUI>()) return true;
    return false;
}

void UiEventSystem::process(const Input& input) {
    layoutCanvasesIfStale(scene_);
    for (const Touch& touch : input.touches()) {
        PointerState& s = pointers_[touch.fingerId];
        s.data.pointerId = touch.fingerId;
        s.data.delta = touch.position - s.data.position;
        s.data.position = touch.position;
        switch (touch.phase) {
            case TouchPhase::Began: {
                s = PointerState{};
                s.data.pointerId = touch.fingerId;
                s.data.position = s.data.pressPosition = touch.position;
                const auto hits = raycastUI(scene_, touch.position);
                GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
                GameObject* down = findHandler<PointerDownHandler>(top);
                s.click = findHandler<PointerClickHandler>(top);
                s.press = down ? down : s.click.get();
                s.drag = findHandler<DragHandler>(top);
                send<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.onPointerDown(s.data); });
                break;
            }
            case TouchPhase::Moved:
                if (s.drag) send<DragHandler>(s.drag.get(), [&](DragHandler& h) { h.onDrag(s.data); });
                break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                if (touch.deltaPosition != glm::vec2(0) && s.drag)
                    send<DragHandler>(s.drag.get(), [&](DragHandler& h) { h.onDrag(s.data); });
                send<PointerUpHandler>(s.press.get(), [&](PointerUpHandler& h) { h.onPointerUp(s.data); });
                if (touch.phase == TouchPhase::Ended && s.click) {
                    const auto hits = raycastUI(scene_, touch.position);
                    GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
                    if (findHandler<PointerClickHandler>(top) == s.click.get())
                        send<PointerClickHandler>(s.click.get(), [&](PointerClickHandler& h) { h.onPointerClick(s.data); });
                }
                pointers_.erase(touch.fingerId);
                break;
            }
        }
    }
}

bool UiEventSystem::isPointerOverGameObject(int fingerId) const {
    for (const Touch& t : scene_.runtime().input().touches())
        if (t.fingerId == fingerId) return !raycastUI(scene_, t.position).empty();
    return false;
}

GameObject* UiEventSystem::pressedObject(int fingerId) const {
    auto it = pointers_.find(fingerId);
    return it == pointers_.end() ? nullptr : it->second.press.get();
}

}  // namespace engine
