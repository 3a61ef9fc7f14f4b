#pragma once
// The game loop shared by the window and the headless harness. One frame:
//   1. input (sources queue events, then touches get their phases)
//   2. fixed steps of 0.02 s (at most 0.333 s of catch-up; the first frame after
//      a pause lasts as long as the last one before it), each: start hooks,
//      physics-step hooks, then the stages' fixed step (physics and its
//      trigger and collision hooks)
//   3. start hooks, frame hooks, timed sequences, the stages' update (tweens)
//   4. late frame hooks, the stages' late update (cameras), render
//   5. deferred destroys, scene activation, store flush when due
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "input/Input.h"
#include "random/Random.h"
#include "scene/Registry.h"
#include "scene/SceneLoader.h"
#include "scene/SceneManager.h"
#include "settings/Settings.h"
#include "store/ProgressStore.h"
#include "time/Time.h"

namespace engine {

class Scene;

// An engine layer that takes part in the frame (physics, tweens, rendering).
class FrameStage {
public:
    virtual ~FrameStage() = default;
    virtual void beforeFrame(Scene&) {}
    virtual void fixedStep(Scene&, float /*dt*/) {}
    virtual void update(Scene&, float /*dt*/) {}
    virtual void lateUpdate(Scene&, float /*dt*/) {}
    virtual void render(Scene&) {}
    virtual void sceneActivated(Scene&) {}
    virtual void sceneUnloading(Scene&) {}
};

struct RuntimeSetup {
    std::filesystem::path assetDir;  // holds scenes/ and prefabs/; may be empty in tests
    ProgressStore* store = nullptr;  // null: an in-memory store owned by the runtime
    Settings* settings = nullptr;    // null: default settings owned by the runtime
    uint64_t seed = Random::kDefaultSeed;  // every scene's random source starts from it
};

class Runtime {
public:
    Runtime(const ComponentRegistry& registry, RuntimeSetup setup);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const Time& time() const { return time_; }
    Input& input() { return input_; }
    ProgressStore& store() { return *store_; }
    Settings& settings() { return *settings_; }
    SceneManager& scenes() { return scenes_; }
    SceneLoader& loader() { return loader_; }
    const ComponentRegistry& registry() const { return registry_; }
    Scene* activeScene() const { return scenes_.activeScene(); }
    const std::filesystem::path& assetDir() const { return assetDir_; }
    uint64_t seed() const { return seed_; }
    // Scenes made from now on start their random source from `seed`.
    void setSeed(uint64_t seed) { seed_ = seed; }

    // Loads assets/scenes/build.json; throws SceneLoadError if it is unreadable.
    void loadBuildList();

    void addStage(FrameStage& stage) { stages_.push_back(&stage); }
    void removeStage(FrameStage& stage);
    // Called at the start of each frame, before touches get their phases, with
    // the seconds of frames run so far (game time, plus the time spent paused).
    void addInputSource(std::function<void(Input&, double now)> source) { inputSources_.push_back(std::move(source)); }

    void frame(float deltaSeconds);

    // Going to the background and back: pause hooks, and the store is written.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // The player's pause: frames go on with input, the user interface and
    // drawing, but game time stands still and no hook, physics step, timed
    // sequence or tween runs until it is lifted.
    void setGamePaused(bool paused) { gamePaused_ = paused; }
    bool gamePaused() const { return gamePaused_; }
    // Seconds of frames run so far: game time plus the time spent paused.
    double frameClock() const { return time_.time() + pausedSeconds_; }
    // Quitting: the scene goes with its destroy hooks and the store is written.
    void shutdown();

    void notifySceneActivated(Scene& scene);
    void notifySceneUnloading(Scene& scene);

private:
    const ComponentRegistry& registry_;
    std::filesystem::path assetDir_;
    std::unique_ptr<ProgressStore> ownStore_;
    ProgressStore* store_;
    std::unique_ptr<Settings> ownSettings_;
    Settings* settings_;
    uint64_t seed_;
    Time time_;
    Input input_;
    SceneLoader loader_;
    SceneManager scenes_;
    std::vector<FrameStage*> stages_;
    std::vector<std::function<void(Input&, double)>> inputSources_;
    bool paused_ = false;
    bool gamePaused_ = false;
    double pausedSeconds_ = 0;

    void pausedFrame();
};

}  // namespace engine
