#pragma once
// Reads scene and prefab files (JSON) and builds their objects. A file with
// a fault gives one SceneLoadError naming the file, the object, the component
// and the field; the scene being built is thrown away whole, so a bad file
// never runs half a scene.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "scene/Prefab.h"
#include "scene/Registry.h"

namespace engine {

class Runtime;
class Scene;

// Limits a file is checked against before the work it would cost: how deep
// the JSON nests, how deep objects nest (children and prefab copies, a copy's
// own objects counted where it is placed), and how many objects one scene
// build (or one prefab with its copies) may make. The game's files stay far
// below them; a file beyond one is an error naming the file (and the prefabs
// that lead to it), never a crash or a run out of memory.
constexpr size_t kMaxJsonDepth = 100;
constexpr size_t kMaxObjectDepth = 32;
constexpr size_t kMaxSceneObjects = 50000;

class SceneLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses JSON text; a syntax error names the file, line and column.
nlohmann::json parseJsonFile(const std::filesystem::path& file);
nlohmann::json parseJsonText(const std::string& text, const std::string& sourceName);

class Build;
class SceneLoader;

// A scene file built a few root objects at a time (a level built ahead of its
// load, while the one before it runs). Until `step` says it is done the scene
// is incomplete and must not run.
class StagedBuild {
public:
    // Throws SceneLoadError when the file's top level is wrong.
    StagedBuild(SceneLoader& loader, Scene& scene, std::shared_ptr<const nlohmann::json> doc, std::string sourceName);
    ~StagedBuild();
    StagedBuild(const StagedBuild&) = delete;
    StagedBuild& operator=(const StagedBuild&) = delete;
    // Builds up to `roots` more root objects, and once they all exist handles
    // up to that many object keys (placements along a route); true once every
    // object exists, is placed and every reference is resolved. Throws
    // SceneLoadError like buildScene.
    bool step(size_t roots);

private:
    struct State;
    std::unique_ptr<State> state_;
};

class SceneLoader {
public:
    // Extra keys an object description may carry, handled by an engine layer
    // once every object of the file exists and references are resolved (for
    // example "along", the placement by distance along a route). A handler
    // throws FieldError to report a bad value.
    using ObjectKeyHandler = std::function<void(GameObject&, const nlohmann::json& value, Scene&)>;

    SceneLoader(Runtime& runtime, const ComponentRegistry& registry, std::filesystem::path prefabFolder);

    void addObjectKey(std::string key, ObjectKeyHandler handler);

    // Builds the objects of a scene file into `scene` (which must be empty).
    // Creation hooks are not run; the caller awakes the scene once it is in place.
    void buildScene(Scene& scene, const nlohmann::json& doc, const std::string& sourceName);
    void buildSceneFile(Scene& scene, const std::filesystem::path& file);

    // A copy of a template in a running scene; null (and logged) on failure.
    GameObject* instantiate(Scene& scene, const Prefab& prefab, std::optional<glm::vec3> position,
                            std::optional<glm::quat> rotation, Transform* parent);

    // Loads the prefab of that name (once; its file is parsed once per process).
    PrefabRef prefab(const std::string& name);
    // Builds the prefab once into a scratch scene that never runs and throws
    // SceneLoadError for what a copy of it would meet: unknown components, bad
    // fields, broken references inside it. Loads do not do this (a copy made
    // from a faulty template fails alone); the level check and the tests do.
    void checkPrefab(const std::string& name);
    // Forgets the prefabs read so far (low memory); copies and fields that
    // hold one keep it, the next request reads the file again.
    void forgetPrefabs() { prefabs_.clear(); }

    const ComponentRegistry& registry() const { return registry_; }

private:
    friend class Build;
    PrefabRef loadPrefab(const std::string& name, std::vector<std::string>& chain);
    // The objects a template's description makes, its prefab copies counted
    // whole (loading them); throws once the count passes kMaxSceneObjects or
    // the objects nest deeper than kMaxObjectDepth.
    size_t objectsOf(const nlohmann::json& desc, const std::string& file, const std::string& parentPath,
                     std::vector<std::string>& chain);

    Runtime& runtime_;
    const ComponentRegistry& registry_;
    std::filesystem::path prefabFolder_;
    std::map<std::string, PrefabRef> prefabs_;
    std::map<std::string, ObjectKeyHandler> objectKeys_;
    size_t depth_ = 0;  // object descriptions being built or counted, one inside the other
    size_t deepest_ = 0;  // the deepest depth_ the prefab being counted reached
};

}  // namespace engine
