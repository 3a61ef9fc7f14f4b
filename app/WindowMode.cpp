#include "WindowMode.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "DebugOverlay.h"
#include "ErrorScreen.h"
#include "GameSetup.h"
#include "LayoutReport.h"
#include "Options.h"
#include "RunSession.h"
#include "audio/MixerOutput.h"
#include "log/Log.h"
#include "render/Png.h"
#include "render/gl/GlRenderer.h"
#include "time/FrameClock.h"
#include "window/LifecycleWatch.h"
#include "window/Screenshot.h"
#include "window/Window.h"


namespace app {
namespace {

using Clock = std::chrono::steady_clock;
// Taken while the program starts up, before main runs.
const Clock::time_point processStart = Clock::now();

bool saveScreenshot(const engine::GlRenderer& renderer, const std::filesystem::path& file) {
    engine::RgbaImage image;
    image.pixels = renderer.readPixels(image.width, image.height);
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;  // the window has no transparency
    std::string error;
    if (!engine::writePng(file, image, error)) {
        std::cerr << "truckgame: " << error << "\n";
        return false;
    }
    return true;
}

// At 30 frames a second the game sleeps out the rest of each frame, which is
// what saves the battery; at 60 the display's vsync sets the pace.
void waitForNextFrame(Clock::time_point frameStart, int framesPerSecond) {
    const auto period = std::chrono::duration<double>(1.0 / framesPerSecond);
    const auto due = frameStart + std::chrono::duration_cast<Clock::duration>(period);
    // Wake a little early: the frame after this one starts with its own measure of time.
    if (Clock::now() < due - std::chrono::milliseconds(1)) std::this_thread::sleep_until(due - std::chrono::milliseconds(1));
}

// Background, or the player's pause: the music and the effects stop with the game.
void soundFollowsPause(engine::Runtime& runtime, engine::MixerOutput& audio, bool& wasPaused) {
    const bool silent = runtime.paused() || runtime.gamePaused();
    if (silent != wasPaused) {
        wasPaused = silent;
        audio.pauseAll(wasPaused);
    }
    audio.setVolumes(runtime.settings().musicVolume(), runtime.settings().effectsVolume());
}

// The report of the run so far, written when it ends (the window closed, the
// replay ran out, the screenshot was taken); the exit code.
int finishRun(RunSession& session) { return session.finish() ? 0 : failedRun(session.error()); }

// The frame a screenshot run was for: its layout, its picture, then the report.
int saveScreenshotAndFinish(engine::Runtime& runtime, const engine::GlRenderer& renderer, const Options& options, RunSession& session) {
    std::string error;
    if (options.layout && runtime.activeScene() && !writeLayoutReport(*runtime.activeScene(), renderer.placedLabels(), *options.layout, error))
        return failedRun(error);
    const bool saved = saveScreenshot(renderer, *options.screenshot);
    const int code = finishRun(session);
    return saved ? code : 1;
}

}  // namespace

int runWindow(Game& game, const Options& options) {
    engine::Runtime& runtime = *game.runtime;
    try {
        engine::WindowConfig config;
        config.width = options.windowWidth;
        config.height = options.windowHeight;
        engine::Window window(config);
        engine::LifecycleWatch lifecycle(runtime);
        // Held while this loop touches the runtime; let go while the frame is shown.
        std::unique_lock runtimeLock(lifecycle.runtimeLock());
        engine::MixerOutput audio;
        engine::setAudioOutput(&audio);
        engine::GlRenderer renderer(runtime.assetDir() / "fonts" / "DejaVuSans-Bold.ttf");
        runtime.addStage(renderer);
        DebugOverlay overlay;
        overlay.shown = options.debugOverlay;
        renderer.addGatherer([&overlay](engine::Scene& scene, engine::DrawList& list) { overlay.gather(scene, list); });
        struct Detach {
            engine::Runtime& runtime;
            engine::GlRenderer& renderer;
            ~Detach() {
                runtime.shutdown();  // the scene goes while the mixer and the renderer still exist
                runtime.removeStage(renderer);
                engine::setAudioOutput(nullptr);
            }
        } detach{runtime, renderer};

        runtime.input().setScreenSize(glm::vec2(window.drawableSize()));
        RunSession session(game, options, windowPlan(game, options));
        if (!session.start()) return failedRun(session.error());

        const bool screenshot = options.screenshot.has_value();
        const std::filesystem::path dataFolder = std::filesystem::path(game.settings->fileName()).parent_path();
        engine::FrameClock clock;
        clock.tick();
        bool first = true, wasPaused = false, contextRecreated = false;
        while (session.running() && window.pumpEvents(runtime)) {
            soundFollowsPause(runtime, audio, wasPaused);
            if (runtime.paused()) {
                window.waitWhilePaused(runtime);
                clock.restart();
                if (!runtime.paused()) session.resumedFromBackground();
                continue;
            }
            const auto frameStart = Clock::now();
            const float interval = clock.tick(frameStart);
            const float dt = session.nextStep(interval);
            if (options.recreateContextAt && !contextRecreated && runtime.frameClock() + dt >= *options.recreateContextAt - 1e-6) {
                contextRecreated = true;
                renderer.dropGlObjects();
                window.recreateContext();
                renderer.rebuildGlObjects();
            }
            // A screenshot run draws only the frame it saves: the game does not
            // read what was drawn, so the frames before it come out the same.
            // With a context to recreate every frame draws, so there are objects to lose.
            const bool draw = !screenshot || options.recreateContextAt || runtime.frameClock() + dt >= options.at - 1e-6;
            if (!draw) runtime.removeStage(renderer);
            session.step(interval);
            if (!draw) runtime.addStage(renderer);
            if (first) {
                first = false;
                spdlog::info("first frame after {:.0f} ms",
                             std::chrono::duration<double, std::milli>(Clock::now() - processStart).count());
            }
            if (screenshot && runtime.frameClock() >= options.at - 1e-9) return saveScreenshotAndFinish(runtime, renderer, options, session);
            if (runtime.input().getKeyDown(engine::Key::F3)) overlay.shown = !overlay.shown;
            overlay.frameTook(interval, std::chrono::duration<double>(Clock::now() - frameStart).count());
            if (draw && runtime.input().getKeyDown(engine::Key::F12)) {
                const std::filesystem::path file = engine::screenshotFile(dataFolder);
                if (saveScreenshot(renderer, file)) spdlog::info("screenshot saved to {}", file.string());
            }
            if (draw) {
                runtimeLock.unlock();
                window.swap();
                if (!screenshot) waitForNextFrame(frameStart, runtime.settings().framesPerSecond());
                runtimeLock.lock();
            }
        }
        // The game asked for a scene that cannot load: the window says so until it is closed,
        // and the run ends as a failed one.
        if (const std::string failed = runtime.scenes().failedLoad(); !failed.empty()) {
            const std::string error = "the game could not load its next scene: " + failed;
            spdlog::error("{}", error);
            runtime.scenes().loadBuiltScene(errorScreen(runtime, error));
            runtime.scenes().activatePending();  // the screen replaces the scene now, and the next frame draws it
            runtime.frame(1.0f / 60);
            if (screenshot) saveScreenshot(renderer, *options.screenshot);  // a screenshot run shows it at once
            while (!screenshot && window.pumpEvents(runtime)) {
                const auto frameStart = Clock::now();
                runtime.frame(clock.tick(frameStart));
                runtimeLock.unlock();
                window.swap();
                waitForNextFrame(frameStart, runtime.settings().framesPerSecond());
                runtimeLock.lock();
            }
            session.finish();
            return failedRun(error);
        }
        return finishRun(session);
    } catch (const std::exception& e) {
        return failedRun(e.what());
    }
}

}  // namespace app
