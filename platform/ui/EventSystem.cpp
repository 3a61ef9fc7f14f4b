/*
 * Finds the graphics under a screen point and turns the frame's touches into handler calls. A
 * raycast gathers graphics in drawing order and then reverses them, so the first hit is the
 * topmost one. Event dispatch takes that hit's object and climbs its parents to the nearest
 * handler. The targets are chosen when a finger goes down and kept in its pointer state until it
 * lifts, so drags still reach them after the finger has left them. Hit tests rely on laid-out
 * rectangles, so processing starts by making sure a layout exists.
 */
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
    // An inactive object hides its whole branch, while a disabled graphic below only skips itself
    // and its children are still searched.
    if (!o.activeInHierarchy()) return;
    for (const auto& component : o.components()) {
        auto* g = dynamic_cast<Graphic*>(component.get());
        if (!g || g->isBeingDestroyed() || !g->enabled() || !g->raycastTarget()) continue;
        const RectTransform* r = g->rect();
        if (r && r->containsScreenPoint(p)) out.push_back({&o, g, order});
    }
    // Children are searched even when the point misses the parent, so a child that sticks out of
    // its parent can be hit.
    for (Transform* c : t.children()) collect(*c, p, order, out);
}

// A canvas inside another canvas is searched as part of its parent.
bool isNested(const Canvas& c) {
    // Without this test a nested canvas would be collected twice, once through its parent and once
    // as a root. Its hits carry the outer canvas's sorting order.
    const Transform* p = c.transform().parent();
    return p && p->gameObject().getComponentInParent<Canvas>();
}

// Climbs from the object itself upwards; a disabled handler is passed over and the search goes on
// above it.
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
    // Gathered before the first call, since a handler may add or remove components and disturb the
    // list being walked.
    std::vector<Handler*> handlers;
    for (const auto& c : target->components())
        if (!c->isBeingDestroyed() && c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<Handler*>(c.get())) handlers.push_back(h);
    for (Handler* h : handlers) call(*h);
}

}  // namespace

void raycastUI(Scene& scene, glm::vec2 screenPoint, std::vector<UiHit>& hits) {
    // Main thread only, like every hook: the canvas list is kept between calls.
    static std::vector<Canvas*> canvases;
    canvases.clear();
    for (Canvas* c : scene.objectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && !isNested(*c)) canvases.push_back(c);
    // Stable by sorting order; an insertion sort needs no buffer for a few canvases.
    for (size_t i = 1; i < canvases.size(); ++i)
        for (size_t j = i; j > 0 && canvases[j]->sortingOrder < canvases[j - 1]->sortingOrder; --j) std::swap(canvases[j], canvases[j - 1]);
    hits.clear();
    for (Canvas* c : canvases) collect(c->transform(), screenPoint, c->sortingOrder, hits);
    // With canvases of order 0 and 5, the graphics of 5 were added last and now come first, its
    // last-drawn child leading.
    std::reverse(hits.begin(), hits.end());
}

std::vector<UiHit> raycastUI(Scene& scene, glm::vec2 screenPoint) {
    std::vector<UiHit> hits;
    raycastUI(scene, screenPoint, hits);
    return hits;
}

bool isOverGameUI(Scene& scene, glm::vec2 screenPoint) {
    static std::vector<UiHit> hits;
    raycastUI(scene, screenPoint, hits);
    // One unmarked hit anywhere in the stack is enough, even below a marked one. The marker counts
    // only on the hit object itself, not on its parents.
    for (const UiHit& hit : hits)
        if (!hit.gameObject->getComponent<IgnoreGameUI>()) return true;
    return false;
}

UiEventSystem::PointerState& UiEventSystem::pointer(int fingerId) {
    // The returned reference holds only until an entry is added or erased.
    for (auto& [id, state] : pointers_)
        if (id == fingerId) return state;
    pointers_.emplace_back(fingerId, PointerState{});
    return pointers_.back().second;
}

void UiEventSystem::process(const Input& input) {
    layoutCanvasesIfStale(scene_);
    for (const Touch& touch : input.touches()) {
        PointerState& s = pointer(touch.fingerId);
        s.data.pointerId = touch.fingerId;
        // Must come before the position is overwritten: from x 100 to x 130 gives a delta of 30.
        s.data.delta = touch.position - s.data.position;
        s.data.position = touch.position;
        switch (touch.phase) {
            case TouchPhase::Began: {
                // Drops targets left by an earlier touch with the same id, and the delta just
                // measured against its old position.
                s = PointerState{};
                s.data.pointerId = touch.fingerId;
                s.data.position = s.data.pressPosition = touch.position;
                raycastUI(scene_, touch.position, hits_);
                GameObject* top = hits_.empty() ? nullptr : hits_.front().gameObject;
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
                // A finger can move and lift in one frame, so its last movement is sent as a drag
                // before the pointer-up.
                if (touch.deltaPosition != glm::vec2(0) && s.drag)
                    send<DragHandler>(s.drag.get(), [&](DragHandler& h) { h.onDrag(s.data); });
                send<PointerUpHandler>(s.press.get(), [&](PointerUpHandler& h) { h.onPointerUp(s.data); });
                if (touch.phase == TouchPhase::Ended && s.click) {
                    // Handlers are compared, not graphics: pressing a button's icon and releasing
                    // on its label still clicks. The raycast runs after pointer-up, so a button
                    // deactivated there gets no click.
                    raycastUI(scene_, touch.position, hits_);
                    GameObject* top = hits_.empty() ? nullptr : hits_.front().gameObject;
                    if (findHandler<PointerClickHandler>(top) == s.click.get())
                        send<PointerClickHandler>(s.click.get(), [&](PointerClickHandler& h) { h.onPointerClick(s.data); });
                }
                // Erased last, because `s` points into this list and the handlers above receive
                // its data.
                std::erase_if(pointers_, [&](const auto& p) { return p.first == touch.fingerId; });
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
    for (const auto& [id, state] : pointers_)
        if (id == fingerId) return state.press.get();
    return nullptr;
}

}  // namespace engine
