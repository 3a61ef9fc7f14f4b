#pragma once
// What the renderer draws, prepared without any GL so that headless runs use
// the same components (drawing is then skipped). Models are composed from
// primitives meshed at load time, flat-shaded.
#include <glm/glm.hpp>

#include <string>

#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

enum class PrimitiveShape { Box = 0, Cylinder = 1, Sphere = 2, Wedge = 3, Plane = 4 };

namespace fieldcodec {
// Written as "box", "cylinder", "sphere", "wedge" or "plane".
template <>
struct Codec<PrimitiveShape> {
    static constexpr const char* name = "shape";
    static void read(const nlohmann::json& j, PrimitiveShape& out, FieldContext&);
};
}  // namespace fieldcodec

// One primitive with its own material instance: changing its colour touches
// only this renderer. The primitive spans `size` around `center` in the
// object's local space (so a body can be sized without scaling its children).
class MeshRenderer : public Component {
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    glm::vec3 size{1, 1, 1};
    glm::vec3 center{0, 0, 0};
    bool castShadows = true;
    bool unlit = false;  // lamps and glowing signs ignore the light

    static void fields(FieldList<MeshRenderer>& f) {
        f("shape", &MeshRenderer::shape)("color", &MeshRenderer::color_)("size", &MeshRenderer::size)(
            "center", &MeshRenderer::center)("castShadows", &MeshRenderer::castShadows)("unlit", &MeshRenderer::unlit);
    }

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    // Object space to world, including the primitive's own size and centre.
    glm::mat4 modelMatrix() const;

private:
    Color color_{0.8f, 0.8f, 0.8f, 1};
};

// A text in the world: one that faces the camera (radar readouts, prices)
// pops up over its anchor and is kept inside the screen while the anchor is
// on it; one painted on a board (`faceCamera` false, `board` set) shrinks to
// fit the board's face.
class TextLabel3D : public Component {
public:
    float fontSize = 1;  // height of a line in world units
    bool faceCamera = true;
    Color outlineColor{0, 0, 0, 0.8f};
    Ref<MeshRenderer> board;  // the box the text is painted on, if any

    static void fields(FieldList<TextLabel3D>& f) {
        f("text", &TextLabel3D::text_)("color", &TextLabel3D::color_)("fontSize", &TextLabel3D::fontSize)(
            "faceCamera", &TextLabel3D::faceCamera)("outlineColor", &TextLabel3D::outlineColor)("board", &TextLabel3D::board);
    }

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

private:
    std::string text_;
    Color color_{1, 1, 1, 1};
};

// A mark on the ground: a unit quad in the object's local x-y plane (its
// normal is the local -z axis, as for a quad object), so a decal lying on the
// ground is rotated 90 degrees about x and its local y scale is its length.
class Decal : public Component {
public:
    bool round = false;  // an ellipse instead of a rectangle

    static void fields(FieldList<Decal>& f) { f("color", &Decal::color_)("round", &Decal::round); }

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

private:
    Color color_{0.1f, 0.1f, 0.1f, 0.6f};
};

// The sun: lights the scene along its object's forward axis and casts shadows.
class DirectionalLight : public Component {
public:
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
    bool shadows = true;
    float shadowDistance = 60;  // radius around the view covered by the shadow map

    static void fields(FieldList<DirectionalLight>& f) {
        f("color", &DirectionalLight::color)("intensity", &DirectionalLight::intensity)("shadows", &DirectionalLight::shadows)(
            "shadowDistance", &DirectionalLight::shadowDistance);
    }
};

// Sky gradient, fog, ambient light and an optional endless ground.
struct EnvironmentSettings {
    Color skyTop{0.35f, 0.6f, 0.95f, 1};
    Color skyHorizon{0.8f, 0.9f, 1, 1};
    Color fogColor{0.8f, 0.9f, 1, 1};
    float fogStart = 60;
    float fogEnd = 250;
    Color ambient{0.45f, 0.5f, 0.6f, 1};
    Color groundColor{0.45f, 0.7f, 0.35f, 1};  // alpha 0: no ground
    float groundHeight = 0;
};

class Environment : public Component {
public:
    EnvironmentSettings settings;

    static void fields(FieldList<Environment>& f) {
        using S = EnvironmentSettings;
        f("skyTop", &Environment::settings, &S::skyTop)("skyHorizon", &Environment::settings, &S::skyHorizon)(
            "fogColor", &Environment::settings, &S::fogColor)("fogStart", &Environment::settings, &S::fogStart)(
            "fogEnd", &Environment::settings, &S::fogEnd)("ambient", &Environment::settings, &S::ambient)(
            "groundColor", &Environment::settings, &S::groundColor)("groundHeight", &Environment::settings, &S::groundHeight);
    }
};

}  // namespace engine
