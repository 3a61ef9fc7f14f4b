/*
 * Turns an error message into a small scene: a camera and a canvas holding a backdrop, a title and
 * up to eight message lines. The scene is described as JSON and built by the runtime's own loader,
 * so it uses the same component types as a level.
 */
#include "ErrorScreen.h"

#include <nlohmann/json.hpp>

#include "scene/Runtime.h"
#include "scene/Scene.h"
#include "scene/SceneLoader.h"

namespace app {

namespace {

using nlohmann::json;

// Anchors and pivot sit at the centre, so y counts up from the middle of the canvas.
json rect(float y, float height) {
    return {{"type", "RectTransform"}, {"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"pivot", {0.5, 0.5}},
            {"sizeDelta", {1000, height}}, {"anchoredPosition", {0, y}}};
}

json line(const std::string& name, const std::string& text, float y, float size) {
    return {{"name", name}, {"components", {rect(y, size * 1.4f), {{"type", "Text"}, {"text", text}, {"fontSize", size}, {"color", "#ffffff"}, {"raycastTarget", false}}}}};
}

}  // namespace

std::unique_ptr<engine::Scene> errorScreen(engine::Runtime& runtime, const std::string& error) {
    // A text shrinks to fit its line: the message goes on a line per part ("file: where: why").
    std::vector<std::string> parts;
    // "a: b: c" gives three parts. The eighth part takes the whole rest, separators included, so
    // no text is dropped. An empty message gives no parts and leaves the title alone.
    for (size_t from = 0; from < error.size() && parts.size() < 8;) {
        size_t at = error.find(": ", from);
        if (at == std::string::npos || parts.size() == 7) at = error.size();
        parts.push_back(error.substr(from, at - from));
        from = at + 2;
    }
    json children = json::array();
    children.push_back({{"name", "Backdrop"},
                        {"components",
                         {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 0.5}}, {"sizeDelta", {0, 0}}},
                          {{"type", "Image"}, {"color", "#401018"}}}}});
    children.push_back(line("Title", "The game cannot go on", 360, 72));
    // Lines start at 200 and go down by 90, so an eighth would sit at -430.
    for (size_t i = 0; i < parts.size(); ++i) children.push_back(line("Line" + std::to_string(i), parts[i], 200.0f - 90.0f * static_cast<float>(i), 40));
    const json doc = {{"objects",
                       {{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}},
                        {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}, {"screenMatchMode", 1}}}}, {"children", children}}}}};
    auto scene = std::make_unique<engine::Scene>(runtime, "Error", -1);
    runtime.loader().buildScene(*scene, doc, "the error screen");
    return scene;
}

}  // namespace app
