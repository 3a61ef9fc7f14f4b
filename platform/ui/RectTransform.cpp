/*
 * Places rectangles inside their parents and maps screen points into them. Layout finds a
 * reference point from the anchors and pivot, takes over any position set on the Transform since
 * the last pass, then writes the result back. It keeps the parent rectangle and its inputs, so a
 * later pass can detect changes and repeat one rectangle alone.
 */
#include "ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RectTransform::awake() { awakeLocal_ = transform().localPosition(); }

void RectTransform::layoutIn(glm::vec2 parentMin, glm::vec2 parentSize) {
    const glm::vec2 aMin = parentMin + anchorMin * parentSize;
    const glm::vec2 aMax = parentMin + anchorMax * parentSize;
    // Equal anchors make `sizeDelta` the size itself; anchors 0 and 1 in a parent 1080 wide with a
    // delta of -40 give 1040.
    size_ = (aMax - aMin) + sizeDelta;
    const glm::vec2 reference = aMin + (aMax - aMin) * pivot;

    Transform& t = transform();
    const glm::vec3 local = t.localPosition();
    // The old reference is used because the move was made against it: a Transform moved to 600
    // with reference 540 gives 60. With the new reference, a parent's resize would look like a
    // move.
    if (laidOut_) {
        // Moved by someone since the last layout: the Transform wins.
        if (local != lastLocal_) anchoredPosition = glm::vec2(local) - lastReference_;
    } else if (local != awakeLocal_ || glm::vec2(awakeLocal_) != glm::vec2(0)) {
        anchoredPosition = glm::vec2(local) - reference;  // placed before its first layout
    }
    const glm::vec3 wanted(reference + anchoredPosition, local.z);
    if (wanted != local) t.setLocalPosition(wanted);
    lastLocal_ = wanted;
    lastReference_ = reference;
    parentMin_ = parentMin;
    parentSize_ = parentSize;
    laidOut_ = true;
}

bool RectTransform::relayoutInPlace() {
    // After a change of parent, the stored rectangle belongs to the old one.
    if (!laidOut_ || !seenOnce_ || transform().parent() != seen_.parent) return false;
    layoutIn(parentMin_, parentSize_);
    return true;
}

RectTransform::LayoutInputs RectTransform::layoutInputs() const {
    const Transform& t = transform();
    return {anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition, t.localPosition(), t.parent()};
}

bool RectTransform::changedSinceLayout() const { return !seenOnce_ || !(layoutInputs() == seen_); }

void RectTransform::rememberLayoutInputs() {
    seen_ = layoutInputs();
    seenOnce_ = true;
}

ScreenRect RectTransform::screenRect() const {
    const glm::vec2 mn = rectMin();
    const glm::vec2 mx = mn + size_;
    const Transform& t = transform();
    // Starts inside out, so the first corner sets both bounds.
    ScreenRect r{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
    for (glm::vec2 c : {mn, glm::vec2(mx.x, mn.y), mx, glm::vec2(mn.x, mx.y)}) {
        const glm::vec2 p(t.transformPoint(glm::vec3(c, 0)));
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

bool RectTransform::containsScreenPoint(glm::vec2 screenPoint) const {
    glm::vec2 local;
    if (!screenPointToLocalPointInRectangle(*this, screenPoint, nullptr, local)) return false;
    const glm::vec2 mn = rectMin();
    const glm::vec2 mx = mn + size_;
    return local.x >= mn.x && local.x <= mx.x && local.y >= mn.y && local.y <= mx.y;
}

bool screenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, const Camera*,
                                        glm::vec2& localPoint) {
    const Transform& t = rect.transform();
    const glm::vec3 local = t.inverseTransformPoint(glm::vec3(screenPoint, t.position().z));
    // A zero scale has no inverse; `localPoint` is then left untouched.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    localPoint = glm::vec2(local);
    return true;
}

}  // namespace engine
