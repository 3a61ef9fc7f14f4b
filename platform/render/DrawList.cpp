#include "render/DrawList.h"

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "camera/Camera.h"
#include "particles/ParticleSystem.h"
#include "render/RoadStrip.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace engine {
namespace {

void gatherWorld(Scene& scene, const Camera& camera, DrawList& f) {
    const Transform& ct = camera.transform();
    f.hasCamera = true;
    f.cameraPos = ct.position();
    f.cameraRight = ct.right();
    f.cameraUp = ct.up();
    f.cameraForward = ct.forward();
    f.fieldOfView = camera.fieldOfView;
    f.nearClip = camera.nearClipPlane;
    f.view = camera.viewMatrix();
    f.proj = camera.projectionMatrix();
    f.viewProj = f.proj * f.view;

    if (const DirectionalLight* light = scene.findObjectOfType<DirectionalLight>(); light && light->enabled()) {
        f.lightDir = -light->transform().forward();
        f.lightColor = glm::vec3(light->color) * light->intensity;
        f.shadows = light->shadows;
        f.shadowDistance = light->shadowDistance;
    }

    auto& planes = f.meshes[static_cast<size_t>(PrimitiveShape::Plane)];
    if (f.env.groundColor.a > 0) {
        // An endless ground, drawn first: a plane under the camera reaching past the fog.
        const float extent = std::max(camera.farClipPlane, f.env.fogEnd) * 2;
        const glm::vec3 at(std::round(f.cameraPos.x), f.env.groundHeight, std::round(f.cameraPos.z));
        const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1), at), glm::vec3(extent, 1, extent));
        planes.push_back({m, f.env.groundColor, {0, 0, 0, 0}});
    }
    for (const MeshRenderer* r : scene.objectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        const DrawInstance inst{r->modelMatrix(), r->color(), {r->unlit ? 1.0f : 0.0f, 0, 0, 0}};
        const auto s = static_cast<size_t>(r->shape);
        f.meshes[s].push_back(inst);
        if (r->castShadows) f.casters[s].push_back(inst);
        ++f.meshRenderers;
    }
    // Roads receive shadows but cast none: they lie on the ground.
    for (RoadStrip* road : scene.objectsOfType<RoadStrip>()) {
        if (!road->enabled()) continue;
        for (const RoadStrip::Piece& p : road->pieces())
            f.meshes[static_cast<size_t>(PrimitiveShape::Box)].push_back({p.model, p.color, {0, 0, 0, 0}});
    }
    for (const Decal* d : scene.objectsOfType<Decal>())
        if (d->enabled()) f.decals.push_back({d->transform().localToWorld(), d->color(), {0, d->round ? 2.0f : 1.0f, 0, 0}});
    for (const ParticleSystem* ps : scene.objectsOfType<ParticleSystem>()) {
        if (!ps->enabled()) continue;
        const auto& m = ps->mainModule;
        for (const Particle& p : ps->particles()) {
            const float age = 1.0f - glm::clamp(p.remainingLifetime / p.startLifetime, 0.0f, 1.0f);
            f.particles.push_back({glm::vec4(p.position, p.size), glm::mix(m.startColor, m.endColor, age)});
        }
    }
    for (const TextLabel3D* l : scene.objectsOfType<TextLabel3D>()) {
        if (!l->enabled() || l->text().empty()) continue;
        const glm::vec3 right = l->faceCamera ? f.cameraRight : l->transform().right();
        const glm::vec3 up = l->faceCamera ? f.cameraUp : l->transform().up();
        DrawLabel d{&l->text(), l->transform().position(), right, up, l->fontSize, l->color(), l->outlineColor, l->faceCamera};
        if (const MeshRenderer* board = l->board.get(); board && !l->faceCamera) {
            d.onBoard = true;
            d.board = board->modelMatrix();
        }
        f.labels.push_back(d);
    }
}

void gatherCanvasTree(const Transform& t, DrawList& f) {
    const GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    if (const RectTransform* r = o.getComponent<RectTransform>()) {
        const glm::vec2 mn = r->rectMin(), size = r->size();
        const glm::vec3 origin = t.transformPoint(glm::vec3(mn, 0));
        const glm::vec3 ax = t.transformPoint(glm::vec3(mn.x + size.x, mn.y, 0)) - origin;
        const glm::vec3 ay = t.transformPoint(glm::vec3(mn.x, mn.y + size.y, 0)) - origin;
        const float scale = std::abs(t.lossyScale().y);  // canvas units to pixels
        for (const auto& c : o.components()) {
            if (!c->enabled() || c->isBeingDestroyed()) continue;
            if (const auto* img = dynamic_cast<const Image*>(c.get())) {
                const Color col = img->drawColor();
                if (col.a <= 0) continue;
                const glm::vec2 px(glm::length(ax), glm::length(ay));
                DrawUiElement e{DrawUiElement::Kind::Image, origin, ax, ay, col};
                e.cornerRadius = std::min(img->cornerRadius * scale, std::min(px.x, px.y) * 0.5f);
                f.ui.push_back(e);
            } else if (const auto* txt = dynamic_cast<const Text*>(c.get())) {
                const Color col = txt->drawColor();
                if (col.a <= 0 || txt->text().empty()) continue;
                DrawUiElement e{DrawUiElement::Kind::Text, origin, ax, ay, col};
                e.text = &txt->text();
                e.fontPixels = static_cast<int>(std::round(txt->fontSize * scale));
                e.outline = txt->outlineColor;
                e.align = txt->alignment;
                f.ui.push_back(e);
            }
        }
    }
    for (const Transform* c : t.children()) gatherCanvasTree(*c, f);
}

void gatherUi(Scene& scene, DrawList& f) {
    // Top-level canvases by sorting order; a canvas inside another is drawn with its parent.
    thread_local std::vector<Canvas*> canvases;
    canvases.clear();
    for (Canvas* c : scene.objectsOfType<Canvas>()) {
        const Transform* p = c->transform().parent();
        if (c->enabled() && !(p && p->gameObject().getComponentInParent<Canvas>())) canvases.push_back(c);
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) gatherCanvasTree(c->transform(), f);
}

}  // namespace

namespace {

// A board's face is this much wider and taller than the text it holds.
constexpr float kBoardMargin = 0.1f;

// How far the unit box of `model` reaches along the unit direction `d`, end to end.
float extentAlong(const glm::mat4& model, glm::vec3 d) {
    return std::abs(glm::dot(glm::vec3(model[0]), d)) + std::abs(glm::dot(glm::vec3(model[1]), d)) +
           std::abs(glm::dot(glm::vec3(model[2]), d));
}

glm::vec3 toScreen(const DrawList& f, glm::vec3 world, glm::vec2 screen) {
    const glm::vec4 clip = f.viewProj * glm::vec4(world, 1);
    const glm::vec2 ndc = clip.w != 0 ? glm::vec2(clip) / clip.w : glm::vec2(0);
    return {(ndc * 0.5f + 0.5f) * screen, glm::dot(world - f.cameraPos, f.cameraForward)};
}

glm::vec4 bounds(const DrawList& f, const glm::vec3* corners, size_t n, glm::vec2 screen) {
    glm::vec4 r(1e9f, 1e9f, -1e9f, -1e9f);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 p = toScreen(f, corners[i], screen);
        r = {std::min(r.x, p.x), std::min(r.y, p.y), std::max(r.z, p.x), std::max(r.w, p.y)};
    }
    return r;
}

// A text painted on a board lives on the part of the board the screen shows:
// where it would be cut, it slides along the board, as little as will do, and
// shrinks only if no place on the board holds it whole. The places are tried
// as they project, so a board seen at a slant (whose near end looms larger)
// is handled as it looks.
template <class RectOf>
void keepOnVisibleBoard(const DrawLabel& l, glm::vec2 screen, PlacedLabel& out, RectOf rectOf) {
    // A board reaching behind the camera runs off the screen's edge: the screen is what shows of it.
    const glm::vec4 board = out.boardInFront ? out.boardRect : glm::vec4(0, 0, screen.x, screen.y);
    const glm::vec4 visible(std::max(board.x, 0.0f), std::max(board.y, 0.0f), std::min(board.z, screen.x), std::min(board.w, screen.y));
    auto fits = [&](const glm::vec4& r) {
        constexpr float kSlack = 0.5f;
        return r.x >= visible.x - kSlack && r.y >= visible.y - kSlack && r.z <= visible.z + kSlack && r.w <= visible.w + kSlack;
    };
    if (fits(out.rect)) return;
    if (visible.z <= visible.x || visible.w <= visible.y) return;  // none of the board is on screen
    const glm::vec3 right = glm::normalize(l.right);
    const glm::vec3 boardCentre(l.board[3]);
    const float centreAlong = glm::dot(boardCentre - l.position, right);
    const float halfRoom = 0.5f * extentAlong(l.board, right) * (1 - kBoardMargin);
    const PlacedLabel at = out;
    const glm::vec3 middle = at.origin + (at.axisX + at.axisY) * 0.5f;
    constexpr int kPlaces = 24;
    for (const float scale : {1.0f, 0.85f, 0.7f, 0.55f, 0.4f, 0.25f, 0.1f}) {
        const float free = std::max(0.0f, halfRoom - 0.5f * glm::length(at.axisX) * scale);
        bool found = false;
        float bestShift = 0;
        for (int i = 0; i <= kPlaces; ++i) {
            const float shift = centreAlong - free + 2 * free * static_cast<float>(i) / kPlaces;
            out.axisX = at.axisX * scale;
            out.axisY = at.axisY * scale;
            out.origin = middle + right * shift - (out.axisX + out.axisY) * 0.5f;
            if (fits(rectOf()) && (!found || std::abs(shift) < std::abs(bestShift))) {
                found = true;
                bestShift = shift;
            }
        }
        if (!found) continue;
        out.origin = middle + right * bestShift - (out.axisX + out.axisY) * 0.5f;
        out.rect = rectOf();
        return;
    }
    // A sliver of the board: no text rather than a cut one.
    out.axisX = out.axisY = glm::vec3(0);
    out.origin = middle;
    out.rect = rectOf();
}

}  // namespace

PlacedLabel placeLabel(const DrawLabel& l, glm::vec2 textSize, int fontPixels, const DrawList& f, glm::vec2 screen) {
    const float unitsPerPixel = l.fontSize / static_cast<float>(std::max(fontPixels, 1));
    float width = textSize.x * unitsPerPixel, height = textSize.y * unitsPerPixel;
    PlacedLabel out{};
    out.text = l.text;
    out.onBoard = l.onBoard;
    if (l.onBoard) {
        const float roomX = extentAlong(l.board, glm::normalize(l.right)) * (1 - kBoardMargin);
        const float roomY = extentAlong(l.board, glm::normalize(l.up)) * (1 - kBoardMargin);
        const float fit = std::min({1.0f, width > 0 ? roomX / width : 1.0f, height > 0 ? roomY / height : 1.0f});
        width *= fit;
        height *= fit;
        glm::vec3 corners[8];
        bool inFront = true;
        for (int i = 0; i < 8; ++i) {
            corners[i] = glm::vec3(l.board * glm::vec4((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1));
            inFront = inFront && glm::dot(corners[i] - f.cameraPos, f.cameraForward) > f.nearClip;
        }
        out.boardInFront = inFront;
        if (inFront) out.boardRect = bounds(f, corners, 8, screen);
    }
    out.axisX = l.right * width;
    out.axisY = l.up * height;
    out.origin = l.position - out.axisX * 0.5f - out.axisY * 0.5f;
    out.anchor = toScreen(f, l.position, screen);
    auto rectOf = [&] {
        const glm::vec3 q[4] = {out.origin, out.origin + out.axisX, out.origin + out.axisY, out.origin + out.axisX + out.axisY};
        return bounds(f, q, 4, screen);
    };
    out.rect = rectOf();
    // Part of a pop-up on screen: all of it comes on, never a cut piece.
    const bool partlyOnScreen = out.anchor.z > f.nearClip && out.rect.z > 0 && out.rect.x < screen.x && out.rect.w > 0 && out.rect.y < screen.y;
    if (l.onBoard && out.anchor.z > f.nearClip) keepOnVisibleBoard(l, screen, out, rectOf);
    if (l.faceCamera && partlyOnScreen) {
        // It slides in by what sticks out, a pixel being this much of the world at its depth.
        const float worldPerPixel = 2 * out.anchor.z * std::tan(glm::radians(f.fieldOfView) * 0.5f) / std::max(screen.y, 1.0f);
        const float dx = std::max(0.0f, -out.rect.x) - std::max(0.0f, out.rect.z - screen.x);
        const float dy = std::max(0.0f, -out.rect.y) - std::max(0.0f, out.rect.w - screen.y);
        if (dx != 0 || dy != 0) {
            out.origin += glm::normalize(l.right) * (dx * worldPerPixel) + glm::normalize(l.up) * (dy * worldPerPixel);
            out.rect = rectOf();
        }
    }
    return out;
}

void DrawList::clear() {
    hasCamera = false;
    env = EnvironmentSettings{};
    lightDir = {0.3f, 0.8f, 0.4f};
    lightColor = glm::vec3(1);
    shadows = false;
    shadowDistance = 60;
    for (auto& v : meshes) v.clear();
    for (auto& v : casters) v.clear();
    decals.clear();
    particles.clear();
    labels.clear();
    ui.clear();
    lines.clear();
    meshRenderers = 0;
}

void gatherDrawList(Scene& scene, DrawList& out) {
    out.clear();
    if (const Environment* env = scene.findObjectOfType<Environment>()) out.env = env->settings;
    if (const Camera* camera = Camera::main(scene)) gatherWorld(scene, *camera, out);
    gatherUi(scene, out);
}

}  // namespace engine
