// The window mode's cost of a level frame as the player sees it: level 1 at
// 720x1280 with its play screen, route bar and radar, the truck driving, run
// under a display (xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 measures Mesa's
// software renderer). Each iteration is one whole frame: game, layout and draw.
#include <benchmark/benchmark.h>

#include "compat/Gl.h"

#include <filesystem>

#include "GameSetup.h"
#include "Options.h"
#include "render/gl/GlRenderer.h"
#include "window/Window.h"

namespace {

void BM_LevelOneFrameWhileDriving(benchmark::State& state) {
    engine::Window window(engine::WindowConfig{720, 1280, "bench", false});
    engine::GlRenderer renderer(TRUCKGAME_FONT_FILE);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "truckgame-bench-level";
    std::filesystem::remove_all(data);
    app::Options options = app::parseOptions({"--scene", "1", "--data-dir", data.string(), "--assets", TRUCKGAME_PACKAGED_DIR});
    auto game = app::makeGame(options);
    engine::Runtime& rt = *game->runtime;
    rt.addStage(renderer);
    rt.input().setScreenSize(glm::vec2(window.drawableSize()));
    std::string error;
    if (!app::loadFirstScene(*game, options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    rt.frame(1.0f / 60.0f);
    // A finger held down from the start: the run starts and the truck speeds up.
    rt.input().queue({engine::PointerEvent::Kind::Down, 0, {360, 400}});
    for (int i = 0; i < 240; ++i) rt.frame(1.0f / 60.0f);
    for (auto _ : state) {
        rt.frame(1.0f / 60.0f);
        window.swap();
        glFinish();
    }
    state.counters["drawCalls"] = renderer.lastFrame().drawCalls;
    state.counters["objects"] = renderer.lastFrame().objects;
    rt.shutdown();
    rt.removeStage(renderer);
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_LevelOneFrameWhileDriving)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
