#pragma once
// A screen-space canvas: the root of a user-interface tree. It scales its
// reference resolution (1080x1920 by default) to the screen, so layouts made
// for the reference keep their proportions on any window size.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

class Camera;
class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };
// How the reference resolution is scaled to the screen. MatchWidthOrHeight
// blends the width and height ratios by `matchWidthOrHeight`; Expand matches
// the width on screens narrower than the reference and the height on wider
// ones, so the whole reference layout stays on screen at every aspect.
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1 };

class Canvas : public Component {
public:
    static constexpr glm::vec2 kReferenceResolution{1080, 1920};

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;        // for ScreenSpaceCamera; conversions accept it
    int sortingOrder = 0;           // higher draws on top and is hit first
    glm::vec2 referenceResolution = kReferenceResolution;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;  // 0: scale by width, 1: by height, between: blend

    static void fields(FieldList<Canvas>& f);

    void awake() override;

    // Canvas units to screen pixels, as of the last layout.
    float scaleFactor() const { return scale_; }
    RectTransform& rect() const;

    // Places the canvas over a screen of `screenSize` pixels and lays out every rectangle below it.
    void layout(glm::vec2 screenSize);

    // Whether the screen, the scaling fields or the canvas's own pose differ
    // from what its last layout saw.
    bool changedSinceLayout(glm::vec2 screenSize) const;

private:
    struct LayoutInputs {
        glm::vec2 screen, referenceResolution;
        ScreenMatchMode screenMatchMode;
        float matchWidthOrHeight;
        glm::vec3 scale;
        glm::quat rotation;
        bool operator==(const LayoutInputs&) const = default;
    };
    LayoutInputs layoutInputs(glm::vec2 screenSize) const;

    float scale_ = 1;
    LayoutInputs seen_{};
    bool seenOnce_ = false;
};

// Lays out every canvas of the scene for the current screen size.
class Scene;
void layoutCanvases(Scene& scene);
// Lays out only what changed since the last layout: everything for a new
// screen size, a canvas's scaling or pose, a new rectangle or a new parent;
// just a rectangle and its branch for a change of its fields or position.
// The frame does it once, after its hooks, so touches hit what was drawn.
void layoutCanvasesIfChanged(Scene& scene);
// How many layouts, whole or of changed rectangles, the scene has had: a
// frame that changed nothing adds none. For tests and benches.
uint64_t canvasLayoutCount(Scene& scene);
// Lays out only when no layout fits the scene yet: its first frame, or a
// screen whose size changed since the last layout.
void layoutCanvasesIfStale(Scene& scene);

}  // namespace engine
