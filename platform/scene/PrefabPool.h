#pragma once
// Copies of one template made once and handed out again, for what a level
// spawns often (decals, stars, traffic): a steady frame that spawns one makes
// no new objects.
//
//   engine::GameObject* mark = engine::pool(scene(), decal).take(hit->point);
//
// - A copy is taken as the template makes it: every object's local placement,
//   parent, activation, tag and layer, and every component's enabled flag as
//   they were when the copy was made. Its components get their creation,
//   enable and first-frame hooks again, in the order a fresh copy gets them,
//   and the copy joins the end of the scene's lists, as a fresh copy would.
// - Destroying a copy (or the parts of it that have components, one by one)
//   runs the destroy hooks as usual and then hands it back: every Ref to its
//   objects, transforms and components turns null, as after a destroy.
//   Fields a component changes in its life and does not set again in those
//   hooks keep their last values, so the components of a pooled template set
//   their running state in their hooks. References the template makes to its
//   own parts (an animator's target) turn null with the rest: a template
//   that holds such references is not one to pool.
// - A copy whose components were added or removed in its life is not handed
//   out again: it is destroyed for real and the pool makes another.
// - A pool that runs dry grows by as many copies as it holds (at least one),
//   in one go and without a word in the log.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene/Prefab.h"
#include "scene/Scene.h"

namespace engine {

class PrefabPool;

// One copy of the template as the pool keeps it.
struct PooledCopy {
    struct Node {
        GameObject* object;
        int parent;  // index of the parent node; -1 for the root
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
        bool active;
        int layer;
        std::string tag;
        size_t components;
        size_t firstEnabled;  // where this node's enabled flags start in `enabled`
        bool handedBack = false;
    };
    PrefabPool* pool = nullptr;
    std::vector<Node> nodes;  // creation order, the root first
    std::vector<bool> enabled;
    size_t partsWithComponents = 0;
    size_t partsLeft = 0;  // parts with components not yet destroyed
    bool inUse = false;
};

class PrefabPool {
public:
    PrefabPool(Scene& scene, PrefabRef prefab);
    ~PrefabPool();
    PrefabPool(const PrefabPool&) = delete;
    PrefabPool& operator=(const PrefabPool&) = delete;

    // Makes copies now (at level start) until the pool holds `copies`.
    void reserve(size_t copies);
    // A copy placed as `instantiate` places one; null if none can be made.
    GameObject* take(std::optional<glm::vec3> position = std::nullopt, std::optional<glm::quat> rotation = std::nullopt,
                     Transform* parent = nullptr);

    const PrefabRef& prefab() const { return prefab_; }
    size_t size() const { return copies_.size(); }
    size_t idle() const { return idle_.size(); }

    // Called by the scene once the destroy hooks of `object`, a part of a
    // copy, have run: true when the part stays with the pool.
    bool handBack(GameObject& object);
    // Called when an object of a copy is freed after all (its scene goes, or a
    // parent outside the copy was destroyed): the copy is forgotten.
    void forget(PooledCopy& copy);

private:
    bool grow(size_t copies);
    void retire(PooledCopy& copy);
    void letGo(PooledCopy& copy);
    static bool unchanged(const PooledCopy& copy);

    Scene& scene_;
    PrefabRef prefab_;
    GameObject* holder_;  // inactive: the idle copies wait under it
    std::vector<std::unique_ptr<PooledCopy>> copies_;
    std::vector<PooledCopy*> idle_;
};

// The pools of a scene, one per template.
class PrefabPools : public SceneService {
public:
    explicit PrefabPools(Scene& scene) : scene_(scene) {}
    PrefabPool& of(const PrefabRef& prefab);

private:
    Scene& scene_;
    std::vector<std::unique_ptr<PrefabPool>> pools_;
};

// The pool of `prefab` in `scene`, made on first use.
PrefabPool& pool(Scene& scene, const PrefabRef& prefab);

}  // namespace engine
