#pragma once
// The interface as laid out for one frame, as JSON: every canvas and, below
// it, every element with its rectangle in screen pixels (origin bottom-left),
// whether it is shown, what it draws and at what text size. The layout check
// and the screenshot tool read it to find overlaps and elements off screen.
#include <filesystem>
#include <string>

namespace engine {
class Scene;
}

namespace app {

// Writes the report for the scene's current layout; false with `error` set if the file cannot be written.
bool writeLayoutReport(engine::Scene& scene, const std::filesystem::path& file, std::string& error);

}  // namespace app
