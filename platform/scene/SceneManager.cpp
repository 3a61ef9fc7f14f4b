/*
 * Turns a build index, a name or a file into a Scene and swaps it in as the active one at the end
 * of a frame. A request builds its scene at once, or takes the one built ahead, and queues it in
 * `pending_`; activatePending hands the scenes that are due to `activate`, which unloads the old
 * scene, passes on the objects that survive and wakes the new one. Each activation also replans
 * the work ahead: parsed files in `parsed_` and a staged build in `ahead_`. Both carry a file
 * stamp, and one that no longer matches sends the load back to the file.
 */
#include "scene/SceneManager.h"

#include <nlohmann/json.hpp>

#include "compat/Threads.h"
#include "files/OpenFile.h"
#include "log/Log.h"
#include "scene/JsonFiles.h"
#include "scene/Runtime.h"
#include "scene/Scene.h"
#include "scene/SceneLoader.h"

namespace engine {

// `files` and `names` grow together, one entry each per scene, so one index serves both. A single
// bad entry throws, and no list is returned.
BuildList BuildList::load(const std::filesystem::path& buildJson) {
    const nlohmann::json doc = parseJsonFile(buildJson);
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw SceneLoadError(buildJson.string() + ": expected {\"scenes\": [\"file.json\", ...]}");
    BuildList list;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& entry = doc["scenes"][i];
        if (!entry.is_string())
            throw SceneLoadError(buildJson.string() + ": scene " + std::to_string(i) + " must be a file name");
        // Scenes come from the scenes folder only: no absolute paths, no way up and out of it.
        const std::filesystem::path relative = std::filesystem::path(entry.get<std::string>()).lexically_normal();
        // The path is already normalised, so a way up can remain only at its front:
        // `a/../../b.json` has become `../b.json` and fails on its first part. The filename tests
        // turn away `.` and a path ending in a slash, which name a folder.
        const bool inside = !relative.empty() && relative.is_relative() && !relative.has_root_name() &&
                            *relative.begin() != ".." && relative.filename() != "." && !relative.filename().empty();
        if (!inside)
            throw SceneLoadError(buildJson.string() + ": scene " + std::to_string(i) + " ('" + entry.get<std::string>() +
                                 "') must name a file inside the scenes folder");
        const std::filesystem::path file = buildJson.parent_path() / relative;
        // Nor by a link that leads out of it.
        if (std::string why = outsideFolder(file, buildJson.parent_path()); !why.empty())
            throw SceneLoadError(buildJson.string() + ": scene " + std::to_string(i) + " must be a file inside the scenes folder: " + why);
        list.files.push_back(file);
        list.names.push_back(file.stem().string());
    }
    return list;
}

// Duplicate names are not rejected on loading: of two files with the same stem, the lower index
// wins.
int BuildList::indexOf(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

SceneManager::SceneManager(Runtime& runtime) : runtime_(runtime) {}

SceneManager::~SceneManager() { unloadAll(); }

std::string SceneManager::activeSceneName() const { return active_ ? active_->name() : std::string(); }
int SceneManager::activeSceneBuildIndex() const { return active_ ? active_->buildIndex() : -1; }

// Null means failure, with the reason in `lastError_`; a half-built scene is destroyed on the way
// out. A failed parse ends here too, since `parsed` is called inside the try.
std::unique_ptr<Scene> SceneManager::prepare(const std::filesystem::path& file, const std::string& name, int buildIndex) {
    auto scene = std::make_unique<Scene>(runtime_, name, buildIndex);
    try {
        runtime_.loader().buildScene(*scene, *parsed(file), file.string());
    } catch (const std::exception& e) {
        lastError_ = e.what();
        spdlog::error("cannot load the scene '{}': {}", name, e.what());
        return nullptr;
    }
    return scene;
}

void SceneManager::prefetch(const std::filesystem::path& file) {
    Parsed p;
    if (!fileStamp(file, p.stamp)) return;  // the load will say what is wrong
    if (auto it = parsed_.find(file); it != parsed_.end() && it->second.stamp == p.stamp) return;
    // The stamp was read before the parse starts, so if the file is rewritten in between, the
    // stamps differ and `parsed` reads it again.
    p.doc = std::async(kBackground, [file] { return sharedJsonFile(file); }).share();
    parsed_[file] = std::move(p);
}

std::shared_ptr<const nlohmann::json> SceneManager::parsed(const std::filesystem::path& file) {
    FileStamp stamp;
    if (fileStamp(file, stamp)) {
        auto it = parsed_.find(file);
        // Waiting for a parse under way keeps the load on the frame it was asked for.
        if (it != parsed_.end() && it->second.stamp == stamp) return it->second.doc.get();
    }
    return sharedJsonFile(file);
}

// Narrows the cache to this index and the one after it. Surviving entries are moved over first,
// and `prefetch` then leaves those with a current stamp alone. With three files and index 2, index
// 3 is out of range and only file 2 is kept.
void SceneManager::keepParsedFor(int buildIndex) {
    std::map<std::filesystem::path, Parsed> kept;
    if (buildIndex < 0) {  // a file outside the build list: nothing to foresee
        parsed_.clear();
        return;
    }
    for (int i : {buildIndex, buildIndex + 1}) {
        if (i < 0 || i >= static_cast<int>(build_.files.size())) continue;
        const auto& file = build_.files[static_cast<size_t>(i)];
        if (auto it = parsed_.find(file); it != parsed_.end()) kept[file] = std::move(it->second);
    }
    parsed_ = std::move(kept);
    for (int i : {buildIndex, buildIndex + 1})
        if (i >= 0 && i < static_cast<int>(build_.files.size())) prefetch(build_.files[static_cast<size_t>(i)]);
}

namespace {

// Two seconds at 60 frames a second: past the busy first frames of a level,
// and long before its end. Counted in frames, so headless runs repeat.
constexpr uint64_t kAheadDelayFrames = 120;
// Given to each `step`: 40 root objects take ten frames, and the object keys follow at the same
// pace.
constexpr size_t kAheadRootsPerFrame = 4;

}  // namespace

// Also the way to cancel: a build under way is dropped first, and an index out of range, such as
// -1 or the one past the last scene, plans nothing. For a level activated on frame 1000, building
// starts from frame 1120.
void SceneManager::planAhead(int buildIndex) {
    ahead_.reset();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.files.size())) return;
    ahead_ = std::make_unique<Ahead>();
    ahead_->buildIndex = buildIndex;
    ahead_->fromFrame = runtime_.time().frameCount() + kAheadDelayFrames;
}

void SceneManager::buildAhead() {
    if (!ahead_ || ahead_->done || runtime_.time().frameCount() < ahead_->fromFrame) return;
    Ahead& a = *ahead_;
    const auto& file = build_.files[static_cast<size_t>(a.buildIndex)];
    try {
        // The scene and its staged build are made on the first call that is due. The stamp is
        // taken before the document is fetched, so `takeAhead` can tell whether the file changed
        // at any point after.
        if (!a.build) {
            if (!fileStamp(file, a.stamp)) throw SceneLoadError("unreadable");
            a.scene = std::make_unique<Scene>(runtime_, build_.names[static_cast<size_t>(a.buildIndex)], a.buildIndex);
            a.build = std::make_unique<StagedBuild>(runtime_.loader(), *a.scene, parsed(file), file.string());
        }
        a.done = a.build->step(kAheadRootsPerFrame);
    } catch (const std::exception&) {
        // This destroys what `a` refers to, so nothing may use `a` afterwards. With `ahead_`
        // empty, no new attempt is made until an activation plans one.
        ahead_.reset();  // the load itself will build the file and report what is wrong
    }
}

// Null means the caller must build the scene itself. A plan for another index, or one not begun
// yet, stays in place; otherwise it is used up here, even when the stamp or a remaining step
// fails.
std::unique_ptr<Scene> SceneManager::takeAhead(int buildIndex) {
    if (!ahead_ || ahead_->buildIndex != buildIndex || !ahead_->build) return nullptr;
    std::unique_ptr<Ahead> a = std::move(ahead_);
    FileStamp stamp;
    const auto& file = build_.files[static_cast<size_t>(buildIndex)];
    if (!fileStamp(file, stamp) || stamp != a->stamp) return nullptr;  // changed since
    try {
        // SIZE_MAX lifts the per-frame limit, so whatever is left is finished within this call.
        while (!a->build->step(SIZE_MAX)) {
        }
    } catch (const std::exception&) {
        return nullptr;
    }
    // The staged build was given a reference to the scene, so it ends before the scene is handed
    // out.
    a->build.reset();
    return std::move(a->scene);
}

// Immediate loads pass a null handle. Both failures set `failedLoad_`, which stays until the next
// activation; success only queues the scene, and the active one is not touched here.
bool SceneManager::requestIndex(int buildIndex, std::shared_ptr<AsyncSceneLoad> handle) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.files.size())) {
        lastError_ = "the build has no scene at index " + std::to_string(buildIndex) + " (it holds " +
                     std::to_string(build_.files.size()) + ")";
        spdlog::error("cannot load a scene: {}; the current scene keeps running", lastError_);
        if (handle) handle->failed_ = true;
        failedLoad_ = lastError_;
        return false;
    }
    auto scene = takeAhead(buildIndex);
    if (!scene) scene = prepare(build_.files[static_cast<size_t>(buildIndex)], build_.names[static_cast<size_t>(buildIndex)], buildIndex);
    if (!scene) {
        if (handle) handle->failed_ = true;
        failedLoad_ = lastError_;
        return false;
    }
    if (handle) handle->progress_ = 0.9f;
    pending_.push_back({std::move(scene), std::move(handle)});
    return true;
}

bool SceneManager::loadScene(int buildIndex) { return requestIndex(buildIndex, nullptr); }

bool SceneManager::loadScene(std::string_view name) {
    const int index = build_.indexOf(name);
    if (index < 0) {
        lastError_ = "the build has no scene named '" + std::string(name) + "'";
        spdlog::error("cannot load a scene: {}; the current scene keeps running", lastError_);
        return false;
    }
    return requestIndex(index, nullptr);
}

// Goes straight to `prepare`: a scene built ahead is not used, even when `buildIndex` matches it,
// and `failedLoad_` is left alone.
bool SceneManager::loadSceneFile(const std::filesystem::path& file, int buildIndex) {
    auto scene = prepare(file, file.stem().string(), buildIndex);
    if (!scene) return false;
    pending_.push_back({std::move(scene), nullptr});
    return true;
}

// `scene` must not be null, since `activate` dereferences it.
void SceneManager::loadBuiltScene(std::unique_ptr<Scene> scene) { pending_.push_back({std::move(scene), nullptr}); }

// The scene is built before this returns; what waits is its activation, until the caller sets
// `allowSceneActivation`. The handle is never null, so a failure shows in `failed()`.
std::shared_ptr<AsyncSceneLoad> SceneManager::loadSceneAsync(int buildIndex) {
    auto handle = std::make_shared<AsyncSceneLoad>();
    requestIndex(buildIndex, handle);
    return handle;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadSceneAsync(std::string_view name) {
    const int index = build_.indexOf(name);
    auto handle = std::make_shared<AsyncSceneLoad>();
    if (index < 0) {
        lastError_ = "the build has no scene named '" + std::string(name) + "'";
        spdlog::error("cannot load a scene: {}; the current scene keeps running", lastError_);
        handle->failed_ = true;
        return handle;
    }
    requestIndex(index, handle);
    return handle;
}

void SceneManager::activatePending() {
    // In request order; each activation replaces the scene before it.
    while (!pending_.empty()) {
        // Takes the first load that is free to go: with a held A queued before an immediate B, B
        // is activated and A stays. The search starts over each round, and the entry is moved out
        // and erased before `activate`, because hooks run there may queue more loads and move the
        // vector's elements.
        auto it = pending_.begin();
        for (; it != pending_.end(); ++it)
            if (!it->handle || it->handle->allowSceneActivation) break;
        if (it == pending_.end()) break;
        Pending p = std::move(*it);
        pending_.erase(it);
        if (p.handle) {
            p.handle->progress_ = 1.0f;
            p.handle->done_ = true;
        }
        activate(std::move(p.scene));
    }
    // A held load that nobody can allow any more (its requester went with the old scene) is dropped.
    std::erase_if(pending_, [](const Pending& p) { return p.handle && p.handle.use_count() == 1; });
    // Comes after the activations, so it works on the plan of the scene that is now active.
    buildAhead();
}

// The order matters: the runtime is told while the old scene is still whole, surviving objects are
// taken out before that scene is destroyed, and the new scene adopts them before its creation
// hooks run.
void SceneManager::activate(std::unique_ptr<Scene> scene) {
    std::vector<std::unique_ptr<GameObject>> kept;
    if (active_) {
        runtime_.notifySceneUnloading(*active_);
        kept = active_->unload();
        active_.reset();
    }
    // The writer thread saves what the old scene left; pause and quit still wait for the disk.
    runtime_.store().saveInBackground();
    active_ = std::move(scene);
    ++activations_;
    failedLoad_.clear();
    for (auto& o : kept) active_->adopt(std::move(o));
    // The next level, or this one again, will load from a file already parsed.
    keepParsedFor(active_->buildIndex());
    // Without the test, a scene outside the build list, with index -1, would give 0 and have the
    // first scene built ahead.
    planAhead(active_->buildIndex() < 0 ? -1 : active_->buildIndex() + 1);
    runtime_.notifySceneActivated(*active_);
    // Creation hooks run at the end of this frame; their waits count from it.
    active_->beginFrame(runtime_.time().frameTime(), runtime_.time().frameCount());
    active_->awakeAll();
}

// Scenes built ahead or still queued are dropped without being awoken, and the handles of queued
// loads stay neither done nor failed. The objects `unload` hands back are not kept here, so they
// are destroyed too.
void SceneManager::unloadAll() {
    ahead_.reset();
    pending_.clear();
    if (active_) {
        runtime_.notifySceneUnloading(*active_);
        active_->unload();
        active_.reset();
    }
}

}  // namespace engine
