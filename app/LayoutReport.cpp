/*
 * Turns the laid-out interface into a JSON tree and writes it to a file. writeLayoutReport has the
 * canvases laid out first, then hands the outermost ones to element, which calls itself for the
 * children and nests their objects under its own. The world labels follow as a flat list, in the
 * order the caller gave them.
 */
#include "LayoutReport.h"

#include <nlohmann/json.hpp>

#include "files/WriteFile.h"
#include "render/DrawList.h"
#include "scene/Runtime.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"

namespace app {
namespace {

// The path grows by one name a level, as in Canvas/Panel/Button, so siblings of the same name
// share a path. Keys for drawing and children are left out when there is nothing to say.
nlohmann::json element(const engine::Transform& t, const std::string& path) {
    const engine::GameObject& o = t.gameObject();
    nlohmann::json e{{"path", path}, {"activeSelf", o.activeSelf()}};
    if (const auto* r = o.getComponent<engine::RectTransform>()) {
        const engine::ScreenRect s = r->screenRect();
        e["rect"] = {s.min.x, s.min.y, s.max.x, s.max.y};
        // Stretched over the whole parent with no margin: a backdrop of its parent.
        e["backdrop"] = r->anchorMin == glm::vec2(0) && r->anchorMax == glm::vec2(1) && r->sizeDelta == glm::vec2(0);
    }
    // Font sizes are in local units: 40 under a y scale of 0.5 is reported as 20. The absolute
    // value keeps a mirrored element's size positive.
    const float pixelsPerUnit = std::abs(t.lossyScale().y);
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (const auto* img = dynamic_cast<const engine::Image*>(c.get()); img && img->drawColor().a > 0) e["image"] = true;
        if (const auto* txt = dynamic_cast<const engine::Text*>(c.get()); txt && txt->drawColor().a > 0 && !txt->text().empty()) {
            e["text"] = txt->text();
            e["fontPixels"] = txt->fontSize * pixelsPerUnit;
        }
    }
    nlohmann::json children = nlohmann::json::array();
    for (const engine::Transform* c : t.children())
        if (c->gameObject().getComponent<engine::RectTransform>())
            children.push_back(element(*c, path + "/" + c->gameObject().name()));
    if (!children.empty()) e["children"] = std::move(children);
    return e;
}

}  // namespace

bool writeLayoutReport(engine::Scene& scene, const std::vector<engine::PlacedLabel>& labels, const std::filesystem::path& file,
                       std::string& error) {
    engine::layoutCanvases(scene);  // the inactive screens too, as they will show
    const glm::vec2 screen = scene.runtime().input().screenSize();
    nlohmann::json report{{"screen", {screen.x, screen.y}}, {"canvases", nlohmann::json::array()}};
    for (engine::Canvas* c : scene.findObjectsOfType<engine::Canvas>(true)) {
        const engine::Transform* parent = c->transform().parent();
        // element reaches a nested canvas by recursion from the outer one, so listing it here as
        // well would report it twice.
        if (parent && parent->gameObject().getComponent<engine::RectTransform>()) continue;  // laid out inside another
        report["canvases"].push_back(element(c->transform(), c->gameObject().name()));
    }
    report["labels"] = nlohmann::json::array();
    for (const engine::PlacedLabel& l : labels) {
        nlohmann::json j{{"text", *l.text}, {"anchor", {l.anchor.x, l.anchor.y, l.anchor.z}}, {"rect", {l.rect.x, l.rect.y, l.rect.z, l.rect.w}}};
        if (l.onBoard) j["onBoard"] = true;
        // A label can have "onBoard" without "board", so a reader must not take the rectangle for
        // granted.
        if (l.onBoard && l.boardInFront) j["board"] = {l.boardRect.x, l.boardRect.y, l.boardRect.z, l.boardRect.w};
        report["labels"].push_back(std::move(j));
    }
    if (engine::writeWholeFile(file, report.dump(1) + "\n", error)) return true;
    error = "the layout report was not written: " + error;
    return false;
}

}  // namespace app
