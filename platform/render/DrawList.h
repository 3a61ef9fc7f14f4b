#pragma once
// What one frame draws, gathered from a scene into plain lists with no GL in
// them: the camera and light, the meshes by shape (and those casting
// shadows), ground decals, particles, 3D text labels, the user interface
// (rectangles and texts in screen pixels, in drawing order) and lines. The GL
// renderer only draws such a list; the headless mode and tests gather one to
// see what a frame would show. Meshes wholly outside the view (casters:
// outside the shadow map's) are left out here, so a headless count of what is
// drawn is the window's. The lists keep their memory from frame to frame, so
// a steady frame gathers without allocating.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/MeshRenderer.h"
#include "ui/Graphic.h"

namespace engine {

class RoadStrip;
class Scene;

inline constexpr size_t kPrimitiveShapeCount = 5;
inline constexpr int kShadowMapSize = 2048;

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

// The planes bounding what a view-projection matrix shows (clip depth -1 … 1),
// facing inwards.
struct Frustum {
    std::array<glm::vec4, 6> planes;
    static Frustum of(const glm::mat4& viewProj);
    // Whether the axis-aligned box `center` ± `half` may show: false only when
    // it lies wholly outside one plane, so nothing in view is ever left out.
    bool overlaps(glm::vec3 center, glm::vec3 half) const;
};

// A run of instances of a still batch: `count` from `first`.
struct InstanceRange {
    uint32_t first, count;
};

// The meshes of objects that have stood still a while, kept from frame to
// frame: the renderer uploads them once per `version`, and each frame draws
// only the cells of them that are in view. The set is built again only when
// one of its members moves, changes or goes, or when enough others have come
// to rest.
struct StillInstances {
    struct Key {
        uint64_t stamp;  // the transform's change stamp, compared first
        glm::vec3 size, center;
        Color color;
        PrimitiveShape shape;
        bool castShadows, unlit;
        bool operator==(const Key&) const = default;
    };
    struct Member {
        const MeshRenderer* renderer;  // compared only, never followed
        Key key;
    };
    struct Road {
        const RoadStrip* road;  // compared only, never followed
        uint64_t piecesKey;
        size_t pieces;
        bool operator==(const Road&) const = default;
    };
    struct Cell {
        glm::vec3 center, half;
        InstanceRange range;
    };
    uint64_t version = 0;
    std::array<std::vector<DrawInstance>, kPrimitiveShapeCount> meshes, casters;
    std::array<std::vector<Cell>, kPrimitiveShapeCount> meshCells, casterCells;
    std::vector<Member> members;  // in the scene's order
    std::vector<Road> roads;      // roads never move: all of them are kept
    // The newest change stamp seen at each of the last gathers: a renderer
    // whose stamp is no newer than one of some gathers ago has not moved since.
    std::array<uint64_t, 30> newestAt{};
    uint64_t newest = 0;
    uint64_t gathers = 0;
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
    glm::mat4 lightViewProj{1};  // the shadow map's view of the world, when `shadows`

    // Meshes in view (casters: in the light's view) that moved lately, one
    // instance each; the still ones are drawn from `still` by the ranges in view.
    std::array<std::vector<DrawInstance>, kPrimitiveShapeCount> meshes, casters;
    StillInstances still;  // kept by clear(), grown by the gathers
    std::array<std::vector<InstanceRange>, kPrimitiveShapeCount> stillMeshes, stillCasters;
    std::vector<DrawInstance> decals;
    std::vector<DrawParticle> particles;
    std::vector<DrawLabel> labels;
    std::vector<DrawUiElement> ui;
    std::vector<DrawLine> lines;  // in the world, over what they pass through (the debug overlay)
    int meshRenderers = 0;

    void clear();
};

// Triangles the shadow and world passes draw for the list (meshes, decals, particles).
long long worldTriangles(const DrawList& list);

// Gathers what the scene shows, its interface as laid out for this frame.
void gatherDrawList(Scene& scene, DrawList& out);

// Places a label whose text measures `textSize` (pixels, at `fontPixels` a
// line) for the frame `f` on a screen of `screen` pixels: a text on a board
// shrinks to fit the board, less a margin, and keeps to the part of the
// board the screen shows; a label facing the camera that would show in part
// slides inside the screen's edges.
PlacedLabel placeLabel(const DrawLabel& label, glm::vec2 textSize, int fontPixels, const DrawList& f, glm::vec2 screen);

}  // namespace engine
