/*
 * Decides whether a sign's plate can be seen, by a chain of tests that each answer no at the first
 * failure: plate present and active, fog distance, near plane, height, screen edges, and last the
 * interface lying over it.
 */
#include "HazardWarning.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "camera/Camera.h"
#include "render/MeshRenderer.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"

namespace game {

namespace {
// A plate smaller than this share of the screen's height is a speck, not a sign.
constexpr float kMinScreenShare = 0.015f;
// A graphic fainter than this does not hide what is behind it.
constexpr float kCoveringAlpha = 0.5f;

bool underInterface(engine::Scene& scene, glm::vec2 point) {
    thread_local std::vector<engine::UiHit> hits;
    engine::raycastUI(scene, point, hits);
    for (const engine::UiHit& hit : hits)
        if (hit.graphic && hit.graphic->drawColor().a >= kCoveringAlpha) return true;
    return false;
}
}  // namespace

bool warningInView(const HazardWarning& warning, const engine::Camera& camera) {
    const glm::vec2 screen = camera.pixelSize();
    const engine::MeshRenderer* plate = warning.plate.get();
    if (!plate || !plate->gameObject().activeInHierarchy()) return false;
    const engine::Transform& t = plate->transform();
    const glm::vec3 centre = t.transformPoint(plate->center);
    const float halfHeight = 0.5f * plate->size.y * std::abs(t.lossyScale().y);
    if (const auto* env = warning.scene().findObjectOfType<engine::Environment>()) {
        const auto& fog = env->settings;
        // With fog from 40 to 120 the limit is 80 units. A scene without an Environment skips this
        // test.
        if (glm::distance(centre, camera.transform().position()) > (fog.fogStart + fog.fogEnd) * 0.5f) return false;
    }
    const glm::vec3 mid = camera.worldToScreenPoint(centre);
    const glm::vec3 top = camera.worldToScreenPoint(centre + glm::vec3(0, halfHeight, 0));
    const glm::vec3 bottom = camera.worldToScreenPoint(centre - glm::vec3(0, halfHeight, 0));
    // Must come before the pixel tests: a point behind the camera can still project to a position
    // inside the screen.
    if (mid.z <= camera.nearClipPlane || top.z <= camera.nearClipPlane || bottom.z <= camera.nearClipPlane) return false;
    // On a screen 1000 pixels high the plate must span at least 15.
    if (std::abs(top.y - bottom.y) < kMinScreenShare * screen.y) return false;
    for (const glm::vec3& p : {mid, top, bottom})
        if (p.x < 0 || p.x > screen.x || p.y < 0 || p.y > screen.y) return false;
    // Only the plate's centre is tested, so an element over its edge hides nothing.
    return !underInterface(warning.scene(), glm::vec2(mid));
}

}  // namespace game
