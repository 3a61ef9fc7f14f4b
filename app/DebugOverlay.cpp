/*
 * Keeps four text lines up to date and appends them to the frame's draw list, with boxes for
 * enabled triggers and a polyline for the player's route. The caller reports timings through
 * frameTook, which smooths them, and calls gather each frame it wants the overlay. Gather writes
 * the lines first, then draws the world part if the list has a camera, then the panel, which
 * points at those same lines.
 */
#include "DebugOverlay.h"

#include <cstdio>

#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "path/SplinePath.h"
#include "physics/Collider.h"
#include "RunObserver.h"
#include "scene/Scene.h"

namespace app {
namespace {

const engine::Color kTriggerColor{1.0f, 0.85f, 0.1f, 1};
const engine::Color kRouteColor{0.1f, 0.9f, 1.0f, 1};
constexpr float kRouteStep = 2;  // world units between route points

// The twelve edges of a box given by its centre, half extents and the object's transform.
void boxEdges(const engine::Transform& t, glm::vec3 center, glm::vec3 half, engine::DrawList& list) {
    glm::vec3 c[8];
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the sign on x, y and z: corner 5 (binary 101) is +x, -y, +z.
        const glm::vec3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        c[i] = t.transformPoint(center + corner);
    }
    // Each pair differs in a single bit, so it joins corners that differ along one axis: four
    // edges along x, then four along y, then four along z.
    static constexpr int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) list.lines.push_back({c[e[0]], c[e[1]], kTriggerColor});
}

}  // namespace

// An interval of zero or less is skipped, which keeps interval_ above zero for the division in
// readouts. Each call moves a tenth of the way: from 20 ms, one 30 ms frame gives 21 ms.
void DebugOverlay::frameTook(double interval, double work) {
    // Smoothed over about ten frames, so the numbers can be read.
    if (interval > 0) interval_ += (interval - interval_) * 0.1;
    work_ += (work - work_) * 0.1;
}

void DebugOverlay::gather(engine::Scene& scene, engine::DrawList& list) {
    if (!shown) return;
    readouts(scene);
    if (list.hasCamera) world(scene, list);
    panel(scene, list);
}

void DebugOverlay::readouts(engine::Scene& scene) {
    char text[96];
    std::snprintf(text, sizeof text, "%.0f fps  frame %.1f ms", 1.0 / interval_, work_ * 1000);
    lines_[0] = text;
    const auto* player = scene.findObjectOfType<game::PlayerController>();
    lines_[1] = std::string("state ") + (player ? stateName(static_cast<int>(player->playerstate)) : "none");
    if (scene.runtime().gamePaused()) lines_[1] += " (paused)";
    const auto* follower = player ? player->getComponent<game::PathFollower>() : nullptr;
    if (follower) {
        std::snprintf(text, sizeof text, "speed %.1f", follower->speed);
        lines_[2] = text;
        std::snprintf(text, sizeof text, "distance %.1f", follower->distance());
        lines_[3] = text;
    } else {
        lines_[2] = "speed -";
        lines_[3] = "distance -";
    }
}

void DebugOverlay::world(engine::Scene& scene, engine::DrawList& list) {
    for (const engine::Collider* c : scene.objectsOfType<engine::Collider>()) {
        if (!c->enabled() || !c->isTrigger()) continue;
        // A sphere is drawn as the cube around it, with the radius as half extent; a collider of
        // another shape gets no outline.
        if (const auto* box = dynamic_cast<const engine::BoxCollider*>(c))
            boxEdges(c->transform(), box->center(), box->size() * 0.5f, list);
        else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(c))
            boxEdges(c->transform(), sphere->center(), glm::vec3(sphere->radius()), list);
    }
    const auto* player = scene.findObjectOfType<game::PlayerController>();
    const auto* follower = player ? player->getComponent<game::PathFollower>() : nullptr;
    engine::SplinePath* route = follower ? follower->pathSource.get() : nullptr;
    if (!route || !route->problem().empty()) return;
    const float length = route->length();
    const glm::vec3 lift(0, 0.3f, 0);  // just above the road
    glm::vec3 last = route->pointAtDistance(0, engine::EndOfPath::Stop) + lift;
    // The bound goes one step past the end and the distance is clamped, so the last piece reaches
    // the end exactly: a route of length 5 gets points at 0, 2, 4 and 5.
    for (float d = kRouteStep; d < length + kRouteStep; d += kRouteStep) {
        const glm::vec3 next = route->pointAtDistance(std::min(d, length), engine::EndOfPath::Stop) + lift;
        list.lines.push_back({last, next, kRouteColor});
        last = next;
    }
}

void DebugOverlay::panel(engine::Scene& scene, engine::DrawList& list) {
    const glm::vec2 screen = scene.runtime().input().screenSize();
    const float unit = screen.y / 1920.0f;  // reference pixels
    const float lineHeight = 52 * unit, width = 520 * unit, margin = 24 * unit;
    const float top = screen.y - 470 * unit;  // below the play screen's top rows
    // Four lines of 52 and a margin of 24 make 232 reference pixels, with half the margin above
    // the text and half below.
    const float height = lineHeight * static_cast<float>(lines_.size()) + margin;
    engine::DrawUiElement back{engine::DrawUiElement::Kind::Image, glm::vec3(margin, top - height, 0), glm::vec3(width, 0, 0),
                               glm::vec3(0, height, 0), engine::Color(0, 0, 0, 0.6f)};
    back.cornerRadius = 16 * unit;
    list.ui.push_back(back);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const float y = top - margin * 0.5f - lineHeight * static_cast<float>(i + 1);
        engine::DrawUiElement t{engine::DrawUiElement::Kind::Text, glm::vec3(margin * 2, y, 0), glm::vec3(width - margin * 2, 0, 0),
                                glm::vec3(0, lineHeight, 0), engine::Color(1, 1, 1, 1)};
        // The element keeps a pointer to the member string, so this overlay must stay alive and
        // its lines unchanged until the list has been drawn.
        t.text = &lines_[i];
        t.fontPixels = static_cast<int>(40 * unit);
        t.align = engine::TextAlign::Left;
        list.ui.push_back(t);
    }
}

}  // namespace app
