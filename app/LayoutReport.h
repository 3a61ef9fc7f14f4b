#pragma once
// The interface as laid out for one frame, as JSON: every canvas and, below
// it, every element with its rectangle in screen pixels (origin bottom-left),
// whether it is shown, what it draws and at what text size; and the world's
// text labels as the frame drew them (their rectangles, anchors and boards
// projected on the screen). The layout check and the screenshot tool read it
// to find overlaps, elements off screen and labels cut or off their boards.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Scene;
struct PlacedLabel;
}

namespace app {

// Writes the report for the scene's current layout and the labels the frame drew;
// false with `error` set if the file cannot be written.
bool writeLayoutReport(engine::Scene& scene, const std::vector<engine::PlacedLabel>& labels, const std::filesystem::path& file,
                       std::string& error);

}  // namespace app
