#pragma once
// A scene owns its game objects and runs their hooks in the frame order the
// runtime drives. Destroy is deferred to the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "random/Random.h"
#include "scene/Component.h"
#include "scene/GameObject.h"
#include "scene/Sequence.h"
#include "scene/Transform.h"

namespace engine {

class Runtime;
struct PooledCopy;

// Per-scene state of an engine layer (the physics world, render lists...).
// Created on first use, destroyed after every object of the scene.
class SceneService {
public:
    virtual ~SceneService() = default;
};

// A loop over one of the scene's lists that skips what the filter rejects and
// ends at what existed when it began, so items added meanwhile wait.
template <class List, class Filter>
class SceneRange {
public:
    class iterator {
    public:
        auto operator*() const { return filter_->get((*list_)[i_]); }
        iterator& operator++() {
            ++i_;
            skip();
            return *this;
        }
        bool operator!=(const iterator& o) const { return i_ != o.i_; }

    private:
        friend class SceneRange;
        iterator(const SceneRange& r, size_t i) : list_(r.list_), filter_(&r.filter_), i_(i), end_(r.end_) { skip(); }
        void skip() {
            while (i_ < end_ && !filter_->accepts((*list_)[i_])) ++i_;
        }
        const List* list_;
        const Filter* filter_;
        size_t i_, end_;
    };
    SceneRange(const List& list, Filter filter) : list_(&list), end_(list.size()), filter_(std::move(filter)) {}
    iterator begin() const { return iterator(*this, 0); }
    iterator end() const { return iterator(*this, end_); }

private:
    const List* list_;
    size_t end_;
    Filter filter_;
};

class Scene {
public:
    Scene(Runtime& runtime, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Runtime& runtime() const { return *runtime_; }

    GameObject& createObject(std::string name, Transform* parent = nullptr);

    // Deferred to the end of the frame; children go with their parent.
    void destroy(GameObject& object);
    void destroy(Component& component);
    void destroy(GameObject& object, float delaySeconds);

    // Searches skip inactive objects unless asked otherwise.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    // The same search as a range to loop over, in creation order, that builds
    // no list: `for (Radar* r : scene.objectsOfType<Radar>())`. What the loop
    // creates waits for the next search; destroys are deferred anyway.
    template <class T>
    struct TypeFilter;
    struct TagFilter;
    template <class T>
    using TypeRange = SceneRange<std::vector<Component*>, TypeFilter<T>>;
    using TagRange = SceneRange<std::vector<std::unique_ptr<GameObject>>, TagFilter>;
    template <class T>
    TypeRange<T> objectsOfType(bool includeInactive = false) const;
    TagRange objectsWithTag(std::string_view tag) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    // By name, or by a '/'-separated path from a root object ("Canvas/Score").
    GameObject* find(std::string_view nameOrPath) const;
    // Like find, but also finds inactive objects; used to resolve scene-file references.
    GameObject* findByPath(std::string_view path) const;

    std::vector<GameObject*> rootObjects() const;
    size_t objectCount() const { return objects_.size(); }
    const std::vector<Component*>& allComponents() const { return components_; }

    template <class S>
    S& service() {
        auto& slot = services_[std::type_index(typeid(S))];
        if (!slot) slot = std::make_unique<S>(*this);
        return static_cast<S&>(*slot);
    }
    template <class S>
    S* findService() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    SequenceScheduler& sequences() { return sequences_; }
    // Seeded from the runtime's seed when the scene is made.
    Random& random() { return random_; }

    // Frame phases, called by the runtime.
    void awakeAll();  // after a load: creation hooks of every active object
    void runPendingStarts();
    void runFixedUpdate();
    void runUpdate();
    void runLateUpdate();
    // The frame now under way; waits started from here on are measured from `now`.
    void beginFrame(double now, uint64_t frame) { sequences_.beginFrame(now, frame); }
    void resumeSequences(double now, uint64_t frame);
    void processDestroys(double now);
    void notifyPause(bool paused);
    // Destroys every object (with its hooks) except those kept across loads, which are handed back.
    std::vector<std::unique_ptr<GameObject>> unload();
    void adopt(std::unique_ptr<GameObject> root);

    // While a guard lives, new components wait for their creation hook, so a
    // copy of a template is awoken only once all its fields are set.
    class BuildGuard {
    public:
        explicit BuildGuard(Scene& s) : scene_(&s) { ++s.building_; }
        ~BuildGuard() { release(); }
        void release() {
            if (scene_) --scene_->building_;
            scene_ = nullptr;
        }

    private:
        Scene* scene_;
    };
    // Creation hooks of an object and its descendants that have not had them.
    void awakeTree(GameObject& object);

    // Engine-internal bookkeeping used by GameObject.
    void registerComponent(Component& c);
    void awakeIfNeeded(GameObject& object);
    void onActivationChanged(GameObject& object, bool active);

    bool awakened() const { return awakened_; }

    // Bookkeeping of pooled copies (PrefabPool). A copy waiting in its pool
    // is out of the start and hook lists; a copy taken again joins the end of
    // those at once, and moves to the end of the other lists (objects,
    // components, searches) at the end of the frame, since a search under way
    // must not see its list reordered.
    void parkPooled(const PooledCopy& copy);
    void revivePooled(PooledCopy& copy);
    void forgetPooled(const PooledCopy& copy);

private:
    // Searches by type keep, per searched type, the components of that type in
    // creation order, so a search costs what it finds and not the whole scene.
    struct TypeIndex {
        bool (*matches)(Component*) = nullptr;
        std::vector<Component*> items;
    };
    template <class T>
    const std::vector<Component*>& componentsOfType() const;
    template <class T>
    static T* asType(Component* c);

    // Adds a component to the creation-order list and to every type index.
    void track(Component& c);

    template <class F>
    static void runPass(const std::vector<Component*>& list, F&& f);
    void clearHookLists();
    void destroyNow(GameObject& object);
    void runDestroyHooks(GameObject& object);
    void markDestroying(GameObject& object);
    void moveRevivedToBack();

    Runtime* runtime_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // every object, roots and children
    std::vector<Component*> components_;                 // creation order
    // Per frame hook, in creation order: only the components whose type writes it.
    std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_;
    mutable std::unordered_map<std::type_index, TypeIndex> typeIndex_;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> pendingDestroyObjects_;
    std::vector<Component*> pendingDestroyComponents_;
    std::vector<GameObject*> destroyingObjects_;
    std::vector<Component*> destroyingComponents_;
    struct TimedDestroy {
        Ref<GameObject> object;
        double at;
        uint64_t order;  // destroys due in one frame go in the order they were asked for
    };
    std::vector<TimedDestroy> timedDestroys_;  // a heap, the soonest on top: a frame looks only at those due
    std::vector<TimedDestroy> dueDestroys_;
    uint64_t timedDestroyOrder_ = 0;
    std::vector<PooledCopy*> revived_;
    std::vector<Component*> movingComponents_;
    std::vector<std::unique_ptr<GameObject>> movingObjects_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneService>> services_;
    SequenceScheduler sequences_;
    Random random_;
    double now_ = 0;
    bool awakened_ = false;
    bool unloading_ = false;
    int building_ = 0;
};

template <class T>
T* Scene::asType(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}

template <class T>
const std::vector<Component*>& Scene::componentsOfType() const {
    auto [it, inserted] = typeIndex_.try_emplace(std::type_index(typeid(T)));
    if (inserted) {
        it->second.matches = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
        for (Component* c : components_)
            if (it->second.matches(c)) it->second.items.push_back(c);
    }
    return it->second.items;
}

template <class T>
T* Scene::findObjectOfType(bool includeInactive) const {
    for (Component* c : componentsOfType<T>()) {
        if (c->isBeingDestroyed()) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        return asType<T>(c);
    }
    return nullptr;
}

template <class T>
struct Scene::TypeFilter {
    bool includeInactive;
    bool accepts(const Component* c) const {
        return !c->isBeingDestroyed() && (includeInactive || c->gameObject().activeInHierarchy());
    }
    T* get(Component* c) const { return asType<T>(c); }
};

struct Scene::TagFilter {
    std::string_view tag;
    bool accepts(const std::unique_ptr<GameObject>& o) const {
        return !o->isBeingDestroyed() && o->activeInHierarchy() && o->tag() == tag;
    }
    GameObject* get(const std::unique_ptr<GameObject>& o) const { return o.get(); }
};

template <class T>
Scene::TypeRange<T> Scene::objectsOfType(bool includeInactive) const {
    return TypeRange<T>(componentsOfType<T>(), TypeFilter<T>{includeInactive});
}

inline Scene::TagRange Scene::objectsWithTag(std::string_view tag) const { return TagRange(objects_, TagFilter{tag}); }

template <class T>
std::vector<T*> Scene::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : componentsOfType<T>()) {
        if (c->isBeingDestroyed()) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        out.push_back(asType<T>(c));
    }
    return out;
}

}  // namespace engine
