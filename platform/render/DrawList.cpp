#include "render/DrawList.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "camera/Camera.h"
#include "particles/ParticleSystem.h"
#include "render/Primitives.h"
#include "render/RoadStrip.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace engine {
namespace {

// The unit box of `model` (every primitive fits in it) as a world box: its centre and half size.
void worldBox(const glm::mat4& model, glm::vec3& center, glm::vec3& half) {
    center = glm::vec3(model[3]);
    half = 0.5f * (glm::abs(glm::vec3(model[0])) + glm::abs(glm::vec3(model[1])) + glm::abs(glm::vec3(model[2])));
}

// The shadow map's square around the view, turned to the light. It moves in
// whole texels so shadow edges do not crawl as the camera moves.
glm::mat4 lightViewProjection(const DrawList& f) {
    const float radius = f.shadowDistance * 0.5f;
    const glm::vec3 toLight = glm::normalize(f.lightDir);
    const glm::vec3 focus = f.cameraPos + f.cameraForward * radius * 0.8f;
    const glm::vec3 up = std::abs(toLight.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAtLH(focus + toLight * radius * 2.0f, focus, up);
    const float texel = 2 * radius / kShadowMapSize;
    const glm::vec4 fv = view * glm::vec4(focus, 1);
    const glm::vec2 snapped = glm::floor(glm::vec2(fv) / texel) * texel;
    view = glm::translate(glm::mat4(1), glm::vec3(snapped - glm::vec2(fv), 0)) * view;
    return glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, radius * 4.0f) * view;
}

// Still instances are kept in cells of the ground this wide, culled a cell at a time.
constexpr float kStillCell = 24;
// Renderers come to rest join the set once this many of them (or a quarter of
// the set's size, for a small one) wait: fewer would churn for little.
constexpr size_t kRestingToRebuild = 32;

StillInstances::Key keyOf(const MeshRenderer& r) {
    return {r.transform().changeCount(), r.size, r.center, r.color(), r.shape, r.castShadows, r.unlit};
}

DrawInstance instanceOf(const MeshRenderer& r) { return {r.modelMatrix(), r.color(), {r.unlit ? 1.0f : 0.0f, 0, 0, 0}}; }

struct Views {
    Frustum camera, light;
};

void addMoving(const MeshRenderer& r, const DrawInstance& inst, const Views& v, DrawList& f) {
    const auto s = static_cast<size_t>(r.shape);
    glm::vec3 c, h;
    worldBox(inst.model, c, h);
    if (v.camera.overlaps(c, h)) f.meshes[s].push_back(inst);
    if (r.castShadows && f.shadows && v.light.overlaps(c, h)) f.casters[s].push_back(inst);
}

// Sorts one shape's still instances into cells of the ground, each a run with its bounds.
void fillCells(std::vector<DrawInstance>& instances, std::vector<StillInstances::Cell>& cells) {
    cells.clear();
    auto cellOf = [](const DrawInstance& i) {
        return std::pair(std::floor(i.model[3].x / kStillCell), std::floor(i.model[3].z / kStillCell));
    };
    std::stable_sort(instances.begin(), instances.end(), [&](const DrawInstance& a, const DrawInstance& b) { return cellOf(a) < cellOf(b); });
    for (uint32_t i = 0; i < instances.size(); ++i) {
        glm::vec3 c, h;
        worldBox(instances[i].model, c, h);
        if (cells.empty() || cellOf(instances[cells.back().range.first]) != cellOf(instances[i])) {
            cells.push_back({c, h, {i, 1}});
            continue;
        }
        StillInstances::Cell& cell = cells.back();
        const glm::vec3 lo = glm::min(cell.center - cell.half, c - h), hi = glm::max(cell.center + cell.half, c + h);
        cell.center = (lo + hi) * 0.5f;
        cell.half = (hi - lo) * 0.5f;
        ++cell.range.count;
    }
}

void cullCells(const std::vector<StillInstances::Cell>& cells, const Frustum& view, std::vector<InstanceRange>& out) {
    for (const StillInstances::Cell& c : cells) {
        if (!view.overlaps(c.center, c.half)) continue;
        if (!out.empty() && out.back().first + out.back().count == c.range.first)
            out.back().count += c.range.count;  // neighbours in the buffer: one draw
        else
            out.push_back(c.range);
    }
}

// Meshes: those that moved lately one by one, each culled; the still ones and
// the roads by cells of the kept set, which is built again when it no longer holds.
void gatherMeshes(Scene& scene, const Views& v, DrawList& f) {
    StillInstances& st = f.still;
    const size_t slot = st.gathers % st.newestAt.size();
    const uint64_t restingSince = st.gathers >= st.newestAt.size() ? st.newestAt[slot] : 0;
    auto resting = [&](const StillInstances::Key& k) { return restingSince > 0 && k.stamp <= restingSince; };
    // What is in the lists already (the ground) stays when the set is built again.
    std::array<size_t, kPrimitiveShapeCount> meshesBefore{}, castersBefore{};
    for (size_t s = 0; s < kPrimitiveShapeCount; ++s) {
        meshesBefore[s] = f.meshes[s].size();
        castersBefore[s] = f.casters[s].size();
    }

    size_t next = 0;
    bool holds = true;
    size_t newlyResting = 0;
    for (const MeshRenderer* r : scene.objectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        ++f.meshRenderers;
        const StillInstances::Key key = keyOf(*r);
        st.newest = std::max(st.newest, key.stamp);
        if (holds && next < st.members.size() && st.members[next].renderer == r) {
            if (st.members[next].key == key) {
                ++next;
                continue;
            }
            holds = false;
        }
        newlyResting += resting(key);
        addMoving(*r, instanceOf(*r), v, f);
    }
    holds = holds && next == st.members.size();
    // Roads receive shadows but cast none: they lie on the ground.
    size_t nextRoad = 0;
    for (RoadStrip* road : scene.objectsOfType<RoadStrip>()) {
        if (!road->enabled()) continue;
        const auto& pieces = road->pieces();
        if (holds && nextRoad < st.roads.size() && st.roads[nextRoad] == StillInstances::Road{road, road->piecesKey(), pieces.size()}) {
            ++nextRoad;
            continue;
        }
        holds = false;
        break;  // built again below
    }
    holds = holds && nextRoad == st.roads.size();

    if (!holds || (newlyResting > 0 && (newlyResting >= kRestingToRebuild || newlyResting * 4 >= st.members.size()))) {
        // Built again: the renderers at rest join the set, the others are drawn one by one.
        for (size_t s = 0; s < kPrimitiveShapeCount; ++s) {
            f.meshes[s].resize(meshesBefore[s]);
            f.casters[s].resize(castersBefore[s]);
        }
        for (auto& m : st.meshes) m.clear();
        for (auto& m : st.casters) m.clear();
        st.members.clear();
        for (const MeshRenderer* r : scene.objectsOfType<MeshRenderer>()) {
            if (!r->enabled()) continue;
            const StillInstances::Key key = keyOf(*r);
            const DrawInstance inst = instanceOf(*r);
            if (!resting(key)) {
                addMoving(*r, inst, v, f);
                continue;
            }
            st.members.push_back({r, key});
            st.meshes[static_cast<size_t>(r->shape)].push_back(inst);
            if (r->castShadows) st.casters[static_cast<size_t>(r->shape)].push_back(inst);
        }
        st.roads.clear();
        for (RoadStrip* road : scene.objectsOfType<RoadStrip>()) {
            if (!road->enabled()) continue;
            const auto& pieces = road->pieces();
            st.roads.push_back({road, road->piecesKey(), pieces.size()});
            for (const RoadStrip::Piece& p : pieces) st.meshes[static_cast<size_t>(PrimitiveShape::Box)].push_back({p.model, p.color, {0, 0, 0, 0}});
        }
        for (size_t s = 0; s < kPrimitiveShapeCount; ++s) {
            fillCells(st.meshes[s], st.meshCells[s]);
            fillCells(st.casters[s], st.casterCells[s]);
        }
        ++st.version;
    }
    st.newestAt[slot] = st.newest;
    ++st.gathers;

    for (size_t s = 0; s < kPrimitiveShapeCount; ++s) {
        cullCells(st.meshCells[s], v.camera, f.stillMeshes[s]);
        if (f.shadows) cullCells(st.casterCells[s], v.light, f.stillCasters[s]);
    }
}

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
    if (f.shadows) f.lightViewProj = lightViewProjection(f);
    // Casters are culled by what the shadow map sees, the light's whole box:
    // one just outside the view still throws its shadow into it.
    const Views views{Frustum::of(f.viewProj), Frustum::of(f.lightViewProj)};

    auto& planes = f.meshes[static_cast<size_t>(PrimitiveShape::Plane)];
    if (f.env.groundColor.a > 0) {
        // An endless ground, drawn first: a plane under the camera reaching past the fog.
        const float extent = std::max(camera.farClipPlane, f.env.fogEnd) * 2;
        const glm::vec3 at(std::round(f.cameraPos.x), f.env.groundHeight, std::round(f.cameraPos.z));
        const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1), at), glm::vec3(extent, 1, extent));
        planes.push_back({m, f.env.groundColor, {0, 0, 0, 0}});
    }
    gatherMeshes(scene, views, f);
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

Frustum Frustum::of(const glm::mat4& m) {
    const glm::vec4 x(m[0][0], m[1][0], m[2][0], m[3][0]), y(m[0][1], m[1][1], m[2][1], m[3][1]),
        z(m[0][2], m[1][2], m[2][2], m[3][2]), w(m[0][3], m[1][3], m[2][3], m[3][3]);
    return {{w + x, w - x, w + y, w - y, w + z, w - z}};
}

bool Frustum::overlaps(glm::vec3 center, glm::vec3 half) const {
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        if (glm::dot(n, center) + p.w + glm::dot(glm::abs(n), half) < 0) return false;
    }
    return true;
}

long long worldTriangles(const DrawList& f) {
    long long n = 0;
    auto add = [&](size_t shape, long long instances) {
        n += static_cast<long long>(primitiveMesh(static_cast<PrimitiveShape>(shape)).size() / 3) * instances;
    };
    for (size_t s = 0; s < kPrimitiveShapeCount; ++s) {
        add(s, static_cast<long long>(f.meshes[s].size()));
        for (const InstanceRange& r : f.stillMeshes[s]) add(s, r.count);
        if (!f.shadows) continue;
        add(s, static_cast<long long>(f.casters[s].size()));
        for (const InstanceRange& r : f.stillCasters[s]) add(s, r.count);
    }
    return n + 2 * static_cast<long long>(f.decals.size() + f.particles.size());
}

void DrawList::clear() {
    hasCamera = false;
    env = EnvironmentSettings{};
    lightDir = {0.3f, 0.8f, 0.4f};
    lightColor = glm::vec3(1);
    shadows = false;
    shadowDistance = 60;
    lightViewProj = glm::mat4(1);
    for (auto& v : meshes) v.clear();
    for (auto& v : casters) v.clear();
    for (auto& v : stillMeshes) v.clear();
    for (auto& v : stillCasters) v.clear();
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
