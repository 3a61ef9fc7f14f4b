#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "camera/Camera.h"
#include "scene/Runtime.h"
#include "scene/Scene.h"
#include "ui/RectTransform.h"

namespace engine {
namespace {

void layoutChildren(const Transform& parent, const RectTransform& parentRect) {
    for (Transform* c : parent.children()) {
        auto* rect = c->gameObject().getComponent<RectTransform>();
        if (!rect) continue;  // a non-UI object ends the layout of its branch
        rect->layoutIn(parentRect.rectMin(), parentRect.size());
        layoutChildren(*c, *rect);
    }
}

}  // namespace

void Canvas::fields(FieldList<Canvas>& f) {
    f("renderMode", &Canvas::renderMode)("worldCamera", &Canvas::worldCamera)("sortingOrder", &Canvas::sortingOrder)(
        "referenceResolution", &Canvas::referenceResolution)("matchWidthOrHeight", &Canvas::matchWidthOrHeight)(
        "screenMatchMode", &Canvas::screenMatchMode);
}

void Canvas::awake() {
    if (!getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
}

RectTransform& Canvas::rect() const {
    auto* r = getComponent<RectTransform>();
    if (!r) r = &gameObject().addComponent<RectTransform>();
    return *r;
}

void Canvas::layout(glm::vec2 screenSize) {
    Transform& t = transform();
    // A canvas inside another one is laid out as one of its rectangles.
    if (t.parent() && t.parent()->gameObject().getComponent<RectTransform>()) return;
    const glm::vec2 ratio = screenSize / glm::max(referenceResolution, glm::vec2(1));
    if (screenMatchMode == ScreenMatchMode::Expand) {
        // The smaller ratio: the side that is short for the reference aspect decides.
        scale_ = std::min(ratio.x, ratio.y);
    } else {
        // Blend the width and height ratios in log space, so halving one and
        // doubling the other cancels out.
        const float m = glm::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        scale_ = std::exp2(glm::mix(std::log2(ratio.x), std::log2(ratio.y), m));
    }
    if (!std::isfinite(scale_) || scale_ <= 0) scale_ = 1;

    RectTransform& r = rect();
    r.pivot = {0.5f, 0.5f};
    r.setRootSize(screenSize / scale_);
    const glm::vec3 centre(screenSize * 0.5f, 0);
    if (t.position() != centre) t.setPosition(centre);
    if (t.localScale() != glm::vec3(scale_, scale_, 1)) t.setLocalScale({scale_, scale_, 1});
    if (t.localRotation() != glm::quat(1, 0, 0, 0)) t.setLocalRotation({1, 0, 0, 0});
    layoutChildren(t, r);
    seen_ = layoutInputs(screenSize);
    seenOnce_ = true;
}

Canvas::LayoutInputs Canvas::layoutInputs(glm::vec2 screenSize) const {
    const Transform& t = transform();
    return {screenSize, referenceResolution, screenMatchMode, matchWidthOrHeight, t.localScale(), t.localRotation()};
}

bool Canvas::changedSinceLayout(glm::vec2 screenSize) const {
    return !seenOnce_ || !(layoutInputs(screenSize) == seen_);
}

namespace {

// The screen the scene's canvases were last laid out for.
struct CanvasLayoutState final : SceneService {
    explicit CanvasLayoutState(Scene&) {}
    bool done = false;
    glm::vec2 screen{0};
    uint64_t layouts = 0;
};

bool canvasesChanged(Scene& scene, glm::vec2 screen) {
    for (Canvas* c : scene.objectsOfType<Canvas>(true)) {
        // A canvas inside another one is one of its rectangles.
        const Transform* parent = c->transform().parent();
        if (parent && parent->gameObject().getComponent<RectTransform>()) continue;
        if (c->changedSinceLayout(screen)) return true;
    }
    return false;
}

void rememberBranch(const Transform& t) {
    for (Transform* c : t.children()) {
        auto* rect = c->gameObject().getComponent<RectTransform>();
        if (!rect) continue;
        rect->rememberLayoutInputs();
        rememberBranch(*c);
    }
}

// Lays out again only the rectangles that changed and what lies below them:
// nothing else reads them (a rectangle is placed in its parent's rectangle,
// never by its siblings). A parent laid out after its child lays the child
// out again. False when a whole layout is needed instead.
bool layoutChangedRectangles(Scene& scene, bool& laidOut) {
    for (RectTransform* r : scene.objectsOfType<RectTransform>(true)) {
        if (!r->changedSinceLayout()) continue;
        if (!r->relayoutInPlace()) return false;
        layoutChildren(r->transform(), *r);
        r->rememberLayoutInputs();
        rememberBranch(r->transform());
        laidOut = true;
    }
    return true;
}

}  // namespace

void layoutCanvases(Scene& scene) {
    const glm::vec2 screen = scene.runtime().input().screenSize();
    for (Canvas* c : scene.objectsOfType<Canvas>(true)) c->layout(screen);
    for (RectTransform* r : scene.objectsOfType<RectTransform>(true)) r->rememberLayoutInputs();
    auto& state = scene.service<CanvasLayoutState>();
    state.done = true;
    state.screen = screen;
    ++state.layouts;
}

void layoutCanvasesIfChanged(Scene& scene) {
    auto& state = scene.service<CanvasLayoutState>();
    const glm::vec2 screen = scene.runtime().input().screenSize();
    if (!state.done || state.screen != screen || canvasesChanged(scene, screen)) return layoutCanvases(scene);
    bool laidOut = false;
    if (!layoutChangedRectangles(scene, laidOut)) return layoutCanvases(scene);
    if (laidOut) ++state.layouts;
}

uint64_t canvasLayoutCount(Scene& scene) { return scene.service<CanvasLayoutState>().layouts; }

void layoutCanvasesIfStale(Scene& scene) {
    const auto& state = scene.service<CanvasLayoutState>();
    if (!state.done || state.screen != scene.runtime().input().screenSize()) layoutCanvases(scene);
}

}  // namespace engine
