// The window mode's costs, run under a display (xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1 measures Mesa's software renderer):
//   - one frame of a town of 300 primitive objects with shadows at 720x1280,
//     with its draw calls per frame;
//   - start-up of the game binary, from process start to its first frame.
#include <benchmark/benchmark.h>

#include "compat/Gl.h"

#include <cstdio>
#include <regex>

#include "camera/Camera.h"
#include "present/Presentation.h"
#include "render/MeshRenderer.h"
#include "render/gl/GlRenderer.h"
#include "scene/Scene.h"
#include "support/RunGame.h"
#include "support/TestRuntime.h"
#include "window/Window.h"

using namespace engine;

namespace {

// 300 renderers: houses, trees, posts and boxes on a grid along a road.
void town(Scene& s) {
    s.createObject("Environment").addComponent<Environment>();
    GameObject& sun = s.createObject("Sun");
    sun.transform().setEulerAngles({50, -30, 0});
    sun.addComponent<DirectionalLight>();
    GameObject& cam = s.createObject("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 9, -14});
    cam.transform().setEulerAngles({25, 0, 0});
    cam.addComponent<Camera>();
    const PrimitiveShape shapes[] = {PrimitiveShape::Box, PrimitiveShape::Cylinder, PrimitiveShape::Sphere, PrimitiveShape::Wedge};
    for (int i = 0; i < 300; ++i) {
        GameObject& o = s.createObject("Thing" + std::to_string(i));
        const float side = (i % 2 ? 1.0f : -1.0f) * (5.0f + static_cast<float>(i % 5) * 3.0f);
        o.transform().setPosition({side, 1.0f, static_cast<float>(i / 2) * 1.6f - 5.0f});
        auto& r = o.addComponent<MeshRenderer>();
        r.shape = shapes[i % 4];
        r.size = {1.5f, 2.0f, 1.5f};
        r.setColor({0.3f + 0.002f * static_cast<float>(i), 0.6f, 0.4f, 1});
    }
}

void BM_FrameOf300ObjectsWithShadows(benchmark::State& state) {
    Window window(WindowConfig{720, 1280, "bench", false});
    GlRenderer renderer(TRUCKGAME_FONT_FILE);
    PresentationStage presentation;
    testing_support::TestRuntime rt(registerPresentationComponents);
    rt.runtime().addStage(presentation);
    rt.runtime().addStage(renderer);
    rt.runtime().input().setScreenSize(glm::vec2(window.drawableSize()));
    rt.activate(town);
    rt.frames(3);
    for (auto _ : state) {
        rt.runtime().frame(1.0f / 60.0f);
        window.swap();
        glFinish();
    }
    state.counters["drawCalls"] = renderer.lastFrame().drawCalls;
    state.counters["objects"] = renderer.lastFrame().objects;
    state.counters["triangles"] = renderer.lastFrame().triangles;
    state.counters["width"] = window.drawableSize().x;
    state.counters["height"] = window.drawableSize().y;
    rt.runtime().removeStage(renderer);
    rt.runtime().scenes().unloadAll();
}
BENCHMARK(BM_FrameOf300ObjectsWithShadows)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The game reports its first frame; a screenshot run exits right after it.
void BM_StartupToFirstFrame(benchmark::State& state) {
    const std::regex reported("first frame after ([0-9]+) ms");
    double sum = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto run = testing_support::runGame("--scene-file '" TRUCKGAME_ASSET_DIR "/scenes/Demo.json' --screenshot /dev/null --at 0 --data-dir /tmp/truckgame-bench-data");
        std::smatch m;
        if (run.exitCode != 0 && !std::regex_search(run.output, m, reported)) {
            state.SkipWithError(("the game did not start: " + run.output).c_str());
            break;
        }
        if (std::regex_search(run.output, m, reported)) {
            sum += std::stod(m[1].str());
            ++runs;
        }
    }
    if (runs) state.counters["firstFrameMs"] = sum / runs;
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
