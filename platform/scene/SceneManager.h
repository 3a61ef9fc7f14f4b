#pragma once
// Loads scenes by build index or name, at the end of the current frame or in
// the background with held activation. The build list is
// assets/scenes/build.json: build index N is the file at index N; a scene's
// name is its file name without the extension.
//
// So that changing level costs the frame little, the active scene's file and
// the next build index's are parsed on a worker as soon as a scene starts,
// and two seconds in the next build index is built, a few root objects a
// frame, into a scene that is not awoken; loading that index then only
// activates it. A scene still being built never runs.
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "scene/JsonFiles.h"

namespace engine {

class Runtime;
class Scene;
class StagedBuild;

struct BuildList {
    std::vector<std::filesystem::path> files;
    std::vector<std::string> names;
    // Throws SceneLoadError naming the file when the list is unreadable.
    static BuildList load(const std::filesystem::path& buildJson);
    int indexOf(std::string_view name) const;
};

// The handle of a background load. Progress climbs to 0.9 once the scene is
// ready and stays there until activation is allowed; it is 1 once active.
class AsyncSceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    bool allowSceneActivation = false;

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager {
public:
    explicit SceneManager(Runtime& runtime);
    ~SceneManager();

    void setBuildList(BuildList list) { build_ = std::move(list); }
    const BuildList& buildList() const { return build_; }

    // The new scene replaces the active one at the end of this frame. A build
    // index or name the build does not hold, or a bad scene file, logs an
    // error, returns false and leaves the current scene running.
    bool loadScene(int buildIndex);
    bool loadScene(std::string_view name);
    // A scene file outside the build list (tests, the harness).
    bool loadSceneFile(const std::filesystem::path& file, int buildIndex = -1);

    // A scene built in code (test fixtures); it replaces the active one at the end of the frame.
    void loadBuiltScene(std::unique_ptr<Scene> scene);

    // Starts a background load; a failed one never makes progress.
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(std::string_view name);

    Scene* activeScene() const { return active_.get(); }
    // How many scenes have been activated so far: changes with every load, reloads included.
    uint64_t activations() const { return activations_; }
    std::string activeSceneName() const;
    int activeSceneBuildIndex() const;

    // Activates the loads that are due; called by the runtime at the end of a frame.
    void activatePending();
    bool hasPending() const { return !pending_.empty(); }
    // Drops the active scene (quit, tests).
    void unloadAll();

    // Errors of the last request, for the harness's one-line messages.
    const std::string& lastError() const { return lastError_; }
    // Why the last load of a build index failed, while no scene has been
    // activated since: the game asked for a scene it cannot have, and the one
    // running is not meant to go on. Empty otherwise.
    const std::string& failedLoad() const { return failedLoad_; }

private:
    struct Pending {
        std::unique_ptr<Scene> scene;
        std::shared_ptr<AsyncSceneLoad> handle;  // null for an immediate load
    };
    std::unique_ptr<Scene> prepare(const std::filesystem::path& file, const std::string& name, int buildIndex);

    // Scene files read and parsed on a worker thread ahead of their load: the
    // active scene's (for a restart) and the next build index's. A file that
    // changed on the disk since is read again.
    struct Parsed {
        std::shared_future<std::shared_ptr<const nlohmann::json>> doc;
        FileStamp stamp;
    };
    void prefetch(const std::filesystem::path& file);
    std::shared_ptr<const nlohmann::json> parsed(const std::filesystem::path& file);
    void keepParsedFor(int buildIndex);

    // The next build index, built a few root objects a frame from a while
    // after the scene before it starts, so loading it only activates it.
    struct Ahead {
        int buildIndex = -1;
        uint64_t fromFrame = 0;
        FileStamp stamp;
        std::unique_ptr<Scene> scene;
        std::unique_ptr<StagedBuild> build;
        bool done = false;
    };
    void planAhead(int buildIndex);
    void buildAhead();
    std::unique_ptr<Scene> takeAhead(int buildIndex);
    bool requestIndex(int buildIndex, std::shared_ptr<AsyncSceneLoad> handle);
    void activate(std::unique_ptr<Scene> scene);

    Runtime& runtime_;
    BuildList build_;
    std::unique_ptr<Scene> active_;
    std::vector<Pending> pending_;
    std::map<std::filesystem::path, Parsed> parsed_;
    std::unique_ptr<Ahead> ahead_;
    std::string lastError_;
    std::string failedLoad_;
    uint64_t activations_ = 0;
};

}  // namespace engine
