/*
 * Drives the active scene and the registered stages through one frame, then lets a waiting scene
 * take over and the store do its timed work. A frame takes one of two paths: the full one advances
 * game time and runs the hooks, the paused one leaves time still and gives the stages a zero step.
 * Stages are called in the order they were added and held as bare pointers, so each must be
 * removed before it dies.
 */
#include "scene/Runtime.h"

#include <algorithm>

#include "scene/Scene.h"

namespace engine {

Runtime::Runtime(const ComponentRegistry& registry, RuntimeSetup setup)
    : registry_(registry),
      assetDir_(std::move(setup.assetDir)),
      ownStore_(setup.store ? nullptr : std::make_unique<ProgressStore>()),
      store_(setup.store ? setup.store : ownStore_.get()),
      ownSettings_(setup.settings ? nullptr : std::make_unique<Settings>()),
      settings_(setup.settings ? setup.settings : ownSettings_.get()),
      seed_(setup.seed),
      loader_(*this, registry, assetDir_ / "prefabs"),
      scenes_(*this) {}

Runtime::~Runtime() { shutdown(); }

void Runtime::loadBuildList() { scenes_.setBuildList(BuildList::load(assetDir_ / "scenes" / "build.json")); }

// Not for use inside a stage's own callback: the frame loops over stages_, and erasing would
// invalidate its iterator.
void Runtime::removeStage(FrameStage& stage) { std::erase(stages_, &stage); }

void Runtime::frame(float deltaSeconds) {
    if (gamePaused_) {
        // Touch scripts run on a clock that goes on while the game is paused, so they can resume it.
        pausedSeconds_ += std::clamp(deltaSeconds, 0.0f, Time::kMaximumDeltaTime);
        return pausedFrame();
    }
    time_.beginFrame(deltaSeconds);
    for (auto& source : inputSources_) source(input_, frameClock());
    input_.beginFrame();

    Scene* scene = scenes_.activeScene();
    if (scene) {
        // Every wait started from here on, whatever hook starts it, is measured from this frame.
        scene->beginFrame(time_.frameTime(), time_.frameCount());
        for (FrameStage* s : stages_) s->beforeFrame(*scene);
        while (time_.nextFixedStep()) {
            scene->runPendingStarts();
            scene->runFixedUpdate();
            for (FrameStage* s : stages_) s->fixedStep(*scene, Time::kFixedDeltaTime);
        }
        time_.endFixedSteps();
        const float dt = time_.deltaTime();
        // Needed again after the steps: a frame of 0.016 s may hold no 0.02 s step, and the last
        // step's hooks may have added components.
        scene->runPendingStarts();
        scene->runUpdate();
        scene->resumeSequences(time_.time(), time_.frameCount());
        for (FrameStage* s : stages_) s->update(*scene, dt);
        scene->runLateUpdate();
        for (FrameStage* s : stages_) s->lateUpdate(*scene, dt);
        for (FrameStage* s : stages_) s->render(*scene);
        scene->processDestroys(time_.time());
    } else {
        while (time_.nextFixedStep()) {
        }
        time_.endFixedSteps();
    }
    // Last, since `scene` is used up to here and a switch any earlier could leave it dangling.
    scenes_.activatePending();
    store_->tick(time_.time());
}

void Runtime::pausedFrame() {
    for (auto& source : inputSources_) source(input_, frameClock());
    input_.beginFrame();
    if (Scene* scene = scenes_.activeScene()) {
        for (FrameStage* s : stages_) s->beforeFrame(*scene);  // the pause card's buttons
        for (FrameStage* s : stages_) s->lateUpdate(*scene, 0);
        for (FrameStage* s : stages_) s->render(*scene);
        scene->processDestroys(time_.time());
    }
    scenes_.activatePending();
    store_->tick(time_.time());
}

// The flag changes first, so hooks that ask paused() get the new state. The flush follows them, so
// what they put in the store is written too.
void Runtime::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    if (Scene* scene = scenes_.activeScene()) scene->notifyPause(paused);
    if (paused) store_->flush();
    else time_.resumeAfterPause();
}

// Unloading comes first so that what destroy hooks put in the store is still flushed.
void Runtime::shutdown() {
    scenes_.unloadAll();
    store_->flush();
}

void Runtime::notifySceneActivated(Scene& scene) {
    for (FrameStage* s : stages_) s->sceneActivated(scene);
}

void Runtime::notifySceneUnloading(Scene& scene) {
    for (FrameStage* s : stages_) s->sceneUnloading(scene);
}

}  // namespace engine
