#pragma once
// What one frame draws, gathered from a scene into plain lists with no GL in
// them: the camera and light, the meshes by shape (and those casting
// shadows), ground decals, particles, 3D text labels, the user interface
// (rectangles and texts in screen pixels, in drawing order) and lines. The GL
// renderer only draws such a list; the headless mode and tests gather one to
// see what a frame would show. The lists keep their memory from frame to
// frame, so a steady frame gathers without allocating.
#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

#include "render/MeshRenderer.h"
#include "ui/Graphic.h"

namespace engine {

class Scene;

inline constexpr size_t kPrimitiveShapeCount = 5;

struct DrawInstance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 params;  // x: unlit, y: decal shape (1 square, 2 round)
};

struct DrawParticle {
    glm::vec4 centerSize;
    glm::vec4 color;
};

struct DrawLabel {
    const std::string* text;  // the label's own text, valid for the frame
    glm::vec3 position, right, up;
    float fontSize;  // world units
    Color color, outline;
    bool faceCamera = true;
    bool onBoard = false;
    glm::mat4 board{1};  // the board's unit box to world, when on one
};

// A label as drawn: its quad in the world and, on a screen of the frame's
// size, its rectangle, its anchor and its board's (pixels, origin at the
// bottom-left). Kept by the renderer for the frame's layout report.
struct PlacedLabel {
    const std::string* text;
    glm::vec3 origin, axisX, axisY;  // the quad: origin + s * axisX + t * axisY, s and t in 0 … 1
    glm::vec3 anchor;                // the label's position on screen; z its depth
    glm::vec4 rect;                  // x0, y0, x1, y1
    bool onBoard = false;
    bool boardInFront = false;       // every corner of the board ahead of the camera, so `boardRect` holds
    glm::vec4 boardRect{0};
};


// A user-interface element: the rectangle spanned by `axisX` and `axisY` from `origin`, in screen pixels.
struct DrawUiElement {
    enum class Kind { Image, Text };
    Kind kind;
    glm::vec3 origin, axisX, axisY;
    Color color;
    float cornerRadius = 0;          // images, pixels
    const std::string* text = nullptr;  // texts
    int fontPixels = 0;
    Color outline{0};
    TextAlign align = TextAlign::Center;
};

struct DrawLine {
    glm::vec3 from, to;
    Color color;
};

struct DrawList {
    bool hasCamera = false;
    glm::vec3 cameraPos{0}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0}, cameraForward{0, 0, 1};
    float fieldOfView = 60, nearClip = 0.3f;
    glm::mat4 view{1}, proj{1}, viewProj{1};
    EnvironmentSettings env;
    glm::vec3 lightDir{0.3f, 0.8f, 0.4f};  // towards the light
    glm::vec3 lightColor{1};
    bool shadows = false;
    float shadowDistance = 60;

    std::array<std::vector<DrawInstance>, kPrimitiveShapeCount> meshes, casters;
    std::vector<DrawInstance> decals;
    std::vector<DrawParticle> particles;
    std::vector<DrawLabel> labels;
    std::vector<DrawUiElement> ui;
    std::vector<DrawLine> lines;  // in the world, over what they pass through (the debug overlay)
    int meshRenderers = 0;

    void clear();
};

// Gathers what the scene shows, its interface as laid out for this frame.
void gatherDrawList(Scene& scene, DrawList& out);

// Places a label whose text measures `textSize` (pixels, at `fontPixels` a
// line) for the frame `f` on a screen of `screen` pixels: a text on a board
// shrinks to fit the board, less a margin, and keeps to the part of the
// board the screen shows; a label facing the camera that would show in part
// slides inside the screen's edges.
PlacedLabel placeLabel(const DrawLabel& label, glm::vec2 textSize, int fontPixels, const DrawList& f, glm::vec2 screen);

}  // namespace engine
