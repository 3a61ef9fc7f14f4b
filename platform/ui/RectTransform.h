#pragma once
// The rectangle of a user-interface element, laid out inside its parent's
// rectangle by anchors, pivot, size and anchored position (all in canvas
// units: reference pixels of the 1080x1920 canvas).
//
// The element's Transform carries the result: on a screen-space canvas its
// world position is its pivot in screen pixels (origin bottom-left), so code
// that moves a UI element by its Transform (tweens, a copy parented under a
// panel keeping its world position) works as it would for any object. When
// something sets the Transform, its position wins and the anchored position
// follows it; otherwise the layout places the Transform from the fields.
#include <glm/glm.hpp>

#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

struct ScreenRect {
    glm::vec2 min{0};
    glm::vec2 max{0};
    glm::vec2 center() const { return (min + max) * 0.5f; }
    glm::vec2 size() const { return max - min; }
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100, 100};
    glm::vec2 anchoredPosition{0, 0};

    static void fields(FieldList<RectTransform>& f) {
        f("anchorMin", &RectTransform::anchorMin)("anchorMax", &RectTransform::anchorMax)("pivot", &RectTransform::pivot)(
            "sizeDelta", &RectTransform::sizeDelta)("anchoredPosition", &RectTransform::anchoredPosition);
    }

    void awake() override;

    // The rectangle in the element's own local space (origin at the pivot), as of the last layout.
    glm::vec2 size() const { return size_; }
    float width() const { return size_.x; }
    float height() const { return size_.y; }
    glm::vec2 rectMin() const { return -pivot * size_; }

    // The element's corners in screen pixels (its axis-aligned bounds if rotated).
    ScreenRect screenRect() const;
    // Whether a screen point falls inside the rectangle (rotation and scale respected).
    bool containsScreenPoint(glm::vec2 screenPoint) const;

    // Lays this rectangle out in a parent rectangle given in the parent's local space.
    void layoutIn(glm::vec2 parentMin, glm::vec2 parentSize);
    // A root rectangle (a canvas) that covers `size` canvas units.
    void setRootSize(glm::vec2 size) { size_ = size; }

    // Whether anything the layout reads of this rectangle (its fields, its
    // Transform's local position, its parent) differs from what the last
    // layout saw. A rectangle no layout has seen yet has changed.
    bool changedSinceLayout() const;
    // Remembers what the layout reads, once a layout of every canvas is done.
    void rememberLayoutInputs();
    // Lays this rectangle out again in the parent rectangle of its last layout:
    // enough when only its own fields or position changed. False when that
    // cannot stand for a whole layout (never laid out in a parent, or moved to
    // another parent since).
    bool relayoutInPlace();

private:
    glm::vec2 size_{100, 100};
    glm::vec2 lastReference_{0};  // anchor reference point of the last layout, parent space
    glm::vec3 lastLocal_{0};      // local position the last layout wrote
    glm::vec3 awakeLocal_{0};
    glm::vec2 parentMin_{0}, parentSize_{0};  // the parent rectangle of the last layout
    bool laidOut_ = false;
    // The layout's inputs as of the last layout of the scene.
    struct LayoutInputs {
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        glm::vec3 local;
        const Transform* parent;
        bool operator==(const LayoutInputs&) const = default;
    };
    LayoutInputs layoutInputs() const;
    LayoutInputs seen_{};
    bool seenOnce_ = false;
};

// Converts a screen point into the local plane of `rect` (origin at its pivot,
// canvas units). `camera` is accepted for canvases that render through a
// camera; ours lay out in screen pixels in both modes, so it does not change
// the result. Returns false when the rectangle cannot map points (zero scale).
class Camera;
bool screenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, const Camera* camera,
                                        glm::vec2& localPoint);

}  // namespace engine
