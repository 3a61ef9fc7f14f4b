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
        f.labels.push_back({&l->text(), l->transform().position(), right, up, l->fontSize, l->color(), l->outlineColor});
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
