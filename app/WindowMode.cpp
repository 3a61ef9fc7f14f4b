#include "WindowMode.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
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
#include "window/FrameLoop.h"
#include "window/LifecycleWatch.h"
#include "window/Screenshot.h"
#include "window/Window.h"
#ifdef __EMSCRIPTEN__
#include "RunReport.h"
#include "web/WebPage.h"
#endif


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

// Everything a window run uses, in one place that outlives the call that
// started it: in a browser the frames go on after runWindow (and main) returned.
class WindowRun {
public:
    WindowRun(std::unique_ptr<Game> game, Options options)
        : game_(std::move(game)),
          options_(std::move(options)),
          runtime_(*game_->runtime),
          window_(windowConfig(options_)),
          lifecycle_(runtime_),
          runtimeLock_(lifecycle_.runtimeLock()),
          renderer_(runtime_.assetDir() / "fonts" / "DejaVuSans-Bold.ttf"),
          session_(*game_, options_, windowPlan(*game_, options_)),
          screenshot_(options_.screenshot.has_value()),
          dataFolder_(std::filesystem::path(game_->settings->fileName()).parent_path()) {
        engine::setAudioOutput(&audio_);
        runtime_.addStage(renderer_);
        overlay_.shown = options_.debugOverlay;
        renderer_.addGatherer([this](engine::Scene& scene, engine::DrawList& list) { overlay_.gather(scene, list); });
    }
    ~WindowRun() {
        runtime_.shutdown();  // the scene goes while the mixer and the renderer still exist
        runtime_.removeStage(renderer_);
        engine::setAudioOutput(nullptr);
    }
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // False, with the exit code, when the run cannot start.
    bool start() {
        runtime_.input().setScreenSize(glm::vec2(window_.drawableSize()));
        if (!session_.start()) {
            exitCode_ = failedRun(session_.error());
            return false;
        }
#ifdef __EMSCRIPTEN__
        // The page (and its tests) read the run's live fields and the progress.
        pageStatus_.emplace(runtime_, nullptr);
        engine::web::setStatusSource([this] { return runReport(runtime_, *pageStatus_, session_.frames(), {}, 0).dump(); });
#endif
        clock_.tick();
        return true;
    }

    // One pass of the loop; false once the run is over (then exitCode() tells how it ended).
    bool frame() {
        try {
            return frameOrEnd();
        } catch (const std::exception& e) {
            exitCode_ = failedRun(e.what());
            return false;
        }
    }

    int exitCode() const { return exitCode_; }

private:
    static engine::WindowConfig windowConfig(const Options& options) {
        engine::WindowConfig config;
        config.width = options.windowWidth;
        config.height = options.windowHeight;
        return config;
    }

    bool frameOrEnd() {
        if (!errorShown_.empty()) return errorScreenFrame();
        if (!session_.running() || !window_.pumpEvents(runtime_)) {
            if (const std::string failed = runtime_.scenes().failedLoad(); !failed.empty()) return showErrorScreen(failed);
            exitCode_ = finishRun(session_);
            return false;
        }
        soundFollowsPause(runtime_, audio_, wasPaused_);
        if (runtime_.paused()) {
            window_.waitWhilePaused(runtime_);
            clock_.restart();
            if (!runtime_.paused()) session_.resumedFromBackground();
            return true;
        }
        const auto frameStart = Clock::now();
        const float interval = clock_.tick(frameStart);
        const float dt = session_.nextStep(interval);
        if (options_.recreateContextAt && !contextRecreated_ && runtime_.frameClock() + dt >= *options_.recreateContextAt - 1e-6) {
            contextRecreated_ = true;
            renderer_.dropGlObjects();
            window_.recreateContext();
            renderer_.rebuildGlObjects();
        }
        // A screenshot run draws only the frame it saves: the game does not
        // read what was drawn, so the frames before it come out the same.
        // With a context to recreate every frame draws, so there are objects to lose.
        const bool draw = !screenshot_ || options_.recreateContextAt || runtime_.frameClock() + dt >= options_.at - 1e-6;
        if (!draw) runtime_.removeStage(renderer_);
        session_.step(interval);
        if (!draw) runtime_.addStage(renderer_);
#ifdef __EMSCRIPTEN__
        pageStatus_->afterFrame();
#endif
        if (first_) {
            first_ = false;
            spdlog::info("first frame after {:.0f} ms",
                         std::chrono::duration<double, std::milli>(Clock::now() - processStart).count());
        }
        if (screenshot_ && runtime_.frameClock() >= options_.at - 1e-9) {
            exitCode_ = saveScreenshotAndFinish(runtime_, renderer_, options_, session_);
            return false;
        }
        if (runtime_.input().getKeyDown(engine::Key::F3)) overlay_.shown = !overlay_.shown;
        overlay_.frameTook(interval, std::chrono::duration<double>(Clock::now() - frameStart).count());
        if (draw && runtime_.input().getKeyDown(engine::Key::F12)) {
            const std::filesystem::path file = engine::screenshotFile(dataFolder_);
            if (saveScreenshot(renderer_, file)) spdlog::info("screenshot saved to {}", file.string());
        }
        if (draw) {
            runtimeLock_.unlock();
            window_.swap();
            if (!screenshot_ && !engine::paceFrames(runtime_.settings().framesPerSecond()))
                waitForNextFrame(frameStart, runtime_.settings().framesPerSecond());
            runtimeLock_.lock();
        }
        return true;
    }

    // The game asked for a scene that cannot load: the window says so until it
    // is closed, and the run ends as a failed one.
    bool showErrorScreen(const std::string& failed) {
        errorShown_ = "the game could not load its next scene: " + failed;
        spdlog::error("{}", errorShown_);
        runtime_.scenes().loadBuiltScene(errorScreen(runtime_, errorShown_));
        runtime_.scenes().activatePending();  // the screen replaces the scene now, and the next frame draws it
        runtime_.frame(1.0f / 60);
        if (!screenshot_) return true;
        saveScreenshot(renderer_, *options_.screenshot);  // a screenshot run shows it at once
        return endWithError();
    }
    bool errorScreenFrame() {
        if (!window_.pumpEvents(runtime_)) return endWithError();
        const auto frameStart = Clock::now();
        runtime_.frame(clock_.tick(frameStart));
        runtimeLock_.unlock();
        window_.swap();
        if (!engine::paceFrames(runtime_.settings().framesPerSecond()))
            waitForNextFrame(frameStart, runtime_.settings().framesPerSecond());
        runtimeLock_.lock();
        return true;
    }
    bool endWithError() {
        session_.finish();
        exitCode_ = failedRun(errorShown_);
        return false;
    }

    std::unique_ptr<Game> game_;
    Options options_;
    engine::Runtime& runtime_;
    engine::Window window_;
    engine::LifecycleWatch lifecycle_;
    // Held while this loop touches the runtime; let go while the frame is shown.
    std::unique_lock<std::recursive_mutex> runtimeLock_;
    engine::MixerOutput audio_;
    engine::GlRenderer renderer_;
    DebugOverlay overlay_;
    RunSession session_;
    const bool screenshot_;
    const std::filesystem::path dataFolder_;
    engine::FrameClock clock_;
    bool first_ = true, wasPaused_ = false, contextRecreated_ = false;
    int exitCode_ = 0;
    std::string errorShown_;  // the scene that could not load, while its error screen shows
#ifdef __EMSCRIPTEN__
    std::optional<RunObserver> pageStatus_;
#endif
};

}  // namespace

int runWindow(std::unique_ptr<Game> game, const Options& options) {
    std::shared_ptr<WindowRun> run;
    try {
        run = std::make_shared<WindowRun>(std::move(game), options);
    } catch (const std::exception& e) {
        return failedRun(e.what());
    }
    if (!run->start()) return run->exitCode();
    engine::runFrames([run] { return run->frame(); });
    // In a browser the frames have only begun; the page keeps them going.
    return engine::framesOutliveCaller() ? 0 : run->exitCode();
}

}  // namespace app
