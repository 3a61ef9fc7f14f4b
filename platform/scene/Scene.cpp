/*
 * Carries each component through its life: tracked, awoken, enabled, started, run by the frame
 * passes, marked for destruction and at last freed. objects_ owns the objects and through them the
 * components; the component lists hold bare pointers, so a component must leave them before it is
 * freed. Destroying during a frame only sets flags and fills queues, and processDestroys later
 * runs the hooks and sweeps the lists. Flags such as awoken_ and enabledNotified_ are set before
 * the hook they stand for, so a hook that leads back here does not set itself off again. Unloading
 * hands kept objects out, and adopt takes such objects in.
 */
#include "scene/Scene.h"

#include <algorithm>
#include <cassert>

#include "scene/PrefabPool.h"
#include "scene/Runtime.h"

namespace engine {

Scene::Scene(Runtime& runtime, std::string name, int buildIndex)
    : runtime_(&runtime), name_(std::move(name)), buildIndex_(buildIndex), random_(runtime.seed()) {
    // A scene made between frames (a load, a test fixture) measures its first waits from the frame just run.
    sequences_.beginFrame(runtime.time().frameTime(), runtime.time().frameCount());
    // The destroy lists trade places every frame: room in all of them up front.
    constexpr size_t kDestroysAtOnce = 64;
    pendingDestroyObjects_.reserve(kDestroysAtOnce);
    destroyingObjects_.reserve(kDestroysAtOnce);
    pendingDestroyComponents_.reserve(kDestroysAtOnce);
    destroyingComponents_.reserve(kDestroysAtOnce);
}

// A scene not yet unloaded gets its destroy hooks here. Kept trees have no next scene to go to, so
// they are put back and freed with the rest. Objects then go one by one from the back, which keeps
// objects_ valid while a destructor runs.
Scene::~Scene() {
    if (!unloading_) {
        for (auto& kept : unload()) objects_.push_back(std::move(kept));
    }
    // Objects before services: components may unregister from a service as they go.
    components_.clear();
    clearHookLists();
    typeIndex_.clear();
    pendingStart_.clear();
    while (!objects_.empty()) objects_.pop_back();
    sequences_.stopAll();
    services_.clear();
}

// The returned reference survives growth of objects_: the vector moves the owning pointers, not
// the objects.
GameObject& Scene::createObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    if (parent) {
        o.transform().setParent(parent, false);
    }
    return o;
}

// Only types already searched for have an index to join. For any other type, the first search
// builds one from components_, so the component is found either way.
void Scene::track(Component& c) {
    components_.push_back(&c);
    if (c.frameHooks_ & kUpdateHook) updaters_.push_back(&c);
    if (c.frameHooks_ & kFixedUpdateHook) fixedUpdaters_.push_back(&c);
    if (c.frameHooks_ & kLateUpdateHook) lateUpdaters_.push_back(&c);
    for (auto& [type, index] : typeIndex_)
        if (index.matches(&c)) index.items.push_back(&c);
}

// Creation hooks run at once only in an awakened scene with no BuildGuard alive; otherwise
// awakeAll or awakeTree runs them later. The start hook waits for runPendingStarts in either case.
void Scene::registerComponent(Component& c) {
    track(c);
    pendingStart_.push_back(&c);
    if (awakened_ && building_ == 0 && c.gameObject().activeInHierarchy()) {
        c.awoken_ = true;
        c.awake();
        // Everything is checked again because awake() may have disabled or destroyed the
        // component, switched its object off, or already brought about onEnable.
        if (c.enabled_ && !c.destroying_ && c.gameObject().activeInHierarchy() && !c.enabledNotified_) {
            c.enabledNotified_ = true;
            c.onEnable();
        }
    }
}

void Scene::awakeIfNeeded(GameObject& object) {
    // Index loop: a creation hook may add components or objects.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        // Asked anew for each component, since the hook of an earlier one may have switched the
        // object off.
        if (c.destroying_ || !object.activeInHierarchy()) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        if (c.enabled_ && !c.enabledNotified_ && object.activeInHierarchy() && !c.destroying_) {
            c.enabledNotified_ = true;
            c.onEnable();
        }
    }
}

void Scene::awakeAll() {
    // Set before the loop, so that components added by the hooks below are awoken by
    // registerComponent.
    awakened_ = true;
    // Objects in creation order; objects created by creation hooks are awoken as they are made.
    const size_t count = objects_.size();
    for (size_t i = 0; i < count && i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (!o.destroying_ && o.activeInHierarchy()) awakeIfNeeded(o);
    }
}

// An inactive branch is left alone, children included; its hooks come when it is activated. The
// check after each parent's hooks also covers a parent that switches itself off.
void Scene::awakeTree(GameObject& object) {
    if (!object.activeInHierarchy()) return;
    awakeIfNeeded(object);
    const auto children = object.transform().children();  // a hook may re-parent
    for (Transform* c : children) awakeTree(c->gameObject());
}

// Handles this object's own components only, so a child whose state changes with it needs its own
// call. While a copy is being built nothing happens here, as awakeTree looks at the final state
// afterwards.
void Scene::onActivationChanged(GameObject& object, bool active) {
    if (!awakened_ || building_ > 0) return;
    if (active) {
        awakeIfNeeded(object);
        return;
    }
    for (auto& c : object.components_) {
        sequences_.stopOwnedBy(*c);
        if (c->enabledNotified_) {
            c->enabledNotified_ = false;
            c->onDisable();
        }
    }
}

void Scene::runPendingStarts() {
    if (pendingStart_.empty()) return;
    // A start hook may add components: they join the list and start in this pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c || c->started_) continue;
        // Stays in the list and is tried again at the next call, until it is awoken, enabled and
        // active.
        if (!c->awoken_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->refreshLive();
        c->start();
    }
    // With A started, B inactive and C started, only B is left for the next call.
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](Component* c) { return !c || c->started_ || c->destroying_; }),
                        pendingStart_.end());
}

template <class F>
void Scene::runPass(const std::vector<Component*>& list, F&& f) {
    // The list is read by index because a hook may make it grow and reallocate. If a hook of three
    // components adds a fourth, this pass still ends at three. Nothing may shrink the list
    // meanwhile; destroy keeps to that by only clearing live_, which also makes the pass skip the
    // component.
    const size_t count = list.size();  // components added now wait for their first frame
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c->live_) f(*c);
    }
}

void Scene::runFixedUpdate() {
    runPass(fixedUpdaters_, [](Component& c) { c.fixedUpdate(); });
}
void Scene::runUpdate() {
    runPass(updaters_, [](Component& c) { c.update(); });
}
void Scene::runLateUpdate() {
    runPass(lateUpdaters_, [](Component& c) { c.lateUpdate(); });
}

void Scene::clearHookLists() {
    updaters_.clear();
    fixedUpdaters_.clear();
    lateUpdaters_.clear();
}

void Scene::resumeSequences(double now, uint64_t frame) {
    // Kept as the base for delayed destroys, so one asked for by a resumed sequence counts from
    // this frame.
    now_ = now;
    sequences_.resumeDue(now, frame);
}

void Scene::notifyPause(bool paused) {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        // Unlike the frame passes, this reaches components that are awoken but not yet started.
        if (c->awoken_ && c->isActiveAndEnabled()) c->onApplicationPause(paused);
    }
}

// Marks the whole tree at once, so passes and searches skip it for the rest of the frame while
// pointers to it stay valid. Only the top object is queued, because runDestroyHooks walks down to
// the children by itself.
void Scene::markDestroying(GameObject& object) {
    object.destroying_ = true;
    for (auto& c : object.components_) {
        c->destroying_ = true;
        c->live_ = false;
    }
    for (Transform* t : object.transform().children()) markDestroying(t->gameObject());
}

void Scene::destroy(GameObject& object) {
    if (object.destroying_) return;
    assert(&object.scene() == this);
    markDestroying(object);
    pendingDestroyObjects_.push_back(&object);
}

void Scene::destroy(Component& component) {
    if (component.destroying_) return;
    component.destroying_ = true;
    component.live_ = false;
    pendingDestroyComponents_.push_back(&component);
}

namespace {

// For the heap of timed destroys: the one due later sinks.
template <class T>
bool laterDestroy(const T& a, const T& b) {
    // The standard heap keeps the greatest item in front, so "greater" here means due later, which
    // brings the soonest to the front. Of 2.0 and 1.5 the 1.5 comes first; at equal times the
    // lower order does.
    return a.at != b.at ? a.at > b.at : a.order > b.order;
}

}  // namespace

void Scene::destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds <= 0) {
        destroy(object);
        return;
    }
    // Until it is due the object is not marked and goes on as usual. With now_ at 10 and a delay
    // of 2.5 it is due at 12.5.
    timedDestroys_.push_back({Ref<GameObject>(object), now_ + delaySeconds, ++timedDestroyOrder_});
    std::push_heap(timedDestroys_.begin(), timedDestroys_.end(), laterDestroy<TimedDestroy>);
}

// Children come before their parent, so their hooks can still rely on it. A component that was
// never awoken gets no onDestroy, and onDisable goes only to one that had onEnable.
void Scene::runDestroyHooks(GameObject& object) {
    for (Transform* t : object.transform().children()) runDestroyHooks(t->gameObject());
    for (auto& c : object.components_) {
        sequences_.stopOwnedBy(*c);
        if (c->enabledNotified_) {
            c->enabledNotified_ = false;
            c->onDisable();
        }
        if (c->awoken_) c->onDestroy();
    }
}

void Scene::processDestroys(double now) {
    now_ = now;
    // The margin absorbs rounding from the float delay: 0.1f is about 0.1000000015, which a frame
    // at exactly 0.1 would otherwise miss.
    while (!timedDestroys_.empty() && timedDestroys_.front().at <= now + 1e-6) {
        std::pop_heap(timedDestroys_.begin(), timedDestroys_.end(), laterDestroy<TimedDestroy>);
        dueDestroys_.push_back(std::move(timedDestroys_.back()));
        timedDestroys_.pop_back();
    }
    if (!dueDestroys_.empty()) {
        // The heap yields them by time. If the first request is due at 5.02 and the second at
        // 5.01, a frame at 5.03 takes both, and sorting puts the first request back in front.
        std::sort(dueDestroys_.begin(), dueDestroys_.end(), [](const TimedDestroy& a, const TimedDestroy& b) { return a.order < b.order; });
        for (const TimedDestroy& d : dueDestroys_)
            if (d.object) destroy(*d.object);  // one destroyed meanwhile is just dropped
        dueDestroys_.clear();
    }
    // Has to come before the early return, or revived copies would keep their old places on frames
    // that destroy nothing.
    moveRevivedToBack();
    if (pendingDestroyObjects_.empty() && pendingDestroyComponents_.empty()) return;

    // Destroy hooks may ask for more destroys; keep going until none is left.
    // The lists swap with kept scratch lists, so their storage is reused.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        auto& objects = destroyingObjects_;
        auto& components = destroyingComponents_;
        objects.clear();
        components.clear();
        // Swapped out before any hook runs, so a destroy requested by a hook lands in the pending
        // list for the next round and not in the list being walked.
        objects.swap(pendingDestroyObjects_);
        components.swap(pendingDestroyComponents_);
        for (Component* c : components) {
            sequences_.stopOwnedBy(*c);
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->onDisable();
            }
            if (c->awoken_) c->onDestroy();
        }
        for (GameObject* o : objects) {
            runDestroyHooks(*o);
            // A part of a pooled copy goes back to its pool instead of being freed.
            if (o->pooledCopy_) o->pooledCopy_->pool->handBack(*o);
        }
    }

    // The sweep goes by the flag, not by the queues, so children marked with their parent go too.
    // Every component list is swept before anything is freed, because the test reads the component
    // itself.
    auto dying = [](const Component* c) { return c->destroying_; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), dying), components_.end());
    for (auto* list : {&updaters_, &fixedUpdaters_, &lateUpdaters_}) std::erase_if(*list, dying);
    for (auto& [type, index] : typeIndex_) std::erase_if(index.items, dying);
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dying), pendingStart_.end());
    for (auto& o : objects_) {
        if (o->destroying_) continue;
        auto& list = o->components_;
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& c) { return c->destroying_; }), list.end());
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroying_; }),
                   objects_.end());
}

void Scene::parkPooled(const PooledCopy& copy) {
    // A waiting copy has no hook to run: the passes do not visit it.
    auto inCopy = [&](Component* c) { return c && c->gameObject().pooledCopy_ == &copy; };
    std::erase_if(pendingStart_, inCopy);
    for (auto* list : {&updaters_, &fixedUpdaters_, &lateUpdaters_}) std::erase_if(*list, inCopy);
    // Room in the scratch lists for the copy's reuse, made while the pool is filled.
    size_t components = 0;
    // A copy of two nodes with 3 and 4 components needs room for 7 components and 2 objects.
    for (const auto& node : copy.nodes) components += node.components;
    movingComponents_.reserve(std::max(movingComponents_.capacity(), components));
    movingObjects_.reserve(std::max(movingObjects_.capacity(), copy.nodes.size()));
    revived_.reserve(revived_.size() + 1);
}

// The copy must have been parked before, since its components would otherwise stand in the hook
// lists twice.
void Scene::revivePooled(PooledCopy& copy) {
    // Into the passes at once, as a fresh copy's components are: a pass under
    // way ends at what it had when it began, so they wait for their first frame.
    for (const auto& node : copy.nodes) {
        for (auto& c : node.object->components_) {
            pendingStart_.push_back(c.get());
            if (c->frameHooks_ & kUpdateHook) updaters_.push_back(c.get());
            if (c->frameHooks_ & kFixedUpdateHook) fixedUpdaters_.push_back(c.get());
            if (c->frameHooks_ & kLateUpdateHook) lateUpdaters_.push_back(c.get());
        }
    }
    // A copy that is parked and taken again within one frame is listed only once.
    if (std::find(revived_.begin(), revived_.end(), &copy) == revived_.end()) revived_.push_back(&copy);
}

// revived_ holds bare pointers, so a copy that goes away has to be taken out before its address
// can be used for another.
void Scene::forgetPooled(const PooledCopy& copy) {
    std::erase(revived_, &copy);
}

void Scene::moveRevivedToBack() {
    if (revived_.empty()) return;
    // Stable: what is not moved keeps its order, what is moved keeps its own.
    auto toBack = [](auto& list, auto& scratch, auto&& moves) {
        scratch.clear();
        // With p and q in the copy, A p B q becomes A B p q: B closes the gap, then p and q fill
        // the last two places. The length never changes, so no slot is left empty.
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (moves(list[i]))
                scratch.push_back(std::move(list[i]));
            else if (kept++ != i)
                list[kept - 1] = std::move(list[i]);
        }
        for (size_t i = 0; i < scratch.size(); ++i) list[kept + i] = std::move(scratch[i]);
    };
    // Copies move in the order they were taken, so the one taken last ends up at the very back.
    for (PooledCopy* copy : revived_) {
        auto inCopy = [copy](const Component* c) { return c->gameObject().pooledCopy_ == copy; };
        toBack(components_, movingComponents_, inCopy);
        for (auto& [type, index] : typeIndex_) toBack(index.items, movingComponents_, inCopy);
        toBack(objects_, movingObjects_, [copy](const std::unique_ptr<GameObject>& o) { return o->pooledCopy_ == copy; });
    }
    revived_.clear();
}

std::vector<std::unique_ptr<GameObject>> Scene::unload() {
    unloading_ = true;
    std::vector<std::unique_ptr<GameObject>> kept;
    // Hooks first, while every object still exists.
    for (auto& o : objects_) {
        if (o->transform().parent()) continue;
        // A kept root already marked for destruction is not spared; its pending hooks run here
        // instead of in processDestroys.
        if (o->keptAcrossLoads_ && !o->destroying_) continue;
        runDestroyHooks(*o);
    }
    // Hand the kept trees over; everything else goes with the scene.
    std::vector<GameObject*> keptRoots;
    for (auto& o : objects_)
        if (!o->transform().parent() && o->keptAcrossLoads_ && !o->destroying_) keptRoots.push_back(o.get());
    // The root alone decides: a child of a kept root goes along whatever its own flag says, and a
    // flagged child under an ordinary root stays behind.
    auto inKeptTree = [&](const GameObject& o) {
        const Transform& root = const_cast<GameObject&>(o).transform().root();
        return std::find(keptRoots.begin(), keptRoots.end(), &root.gameObject()) != keptRoots.end();
    };
    std::vector<std::unique_ptr<GameObject>> rest;
    for (auto& o : objects_) {
        if (inKeptTree(*o)) {
            // The sequences belong to this scene's scheduler and cannot move along with the
            // object.
            for (auto& c : o->components_) sequences_.stopOwnedBy(*c);
            kept.push_back(std::move(o));
        } else {
            rest.push_back(std::move(o));
        }
    }
    objects_ = std::move(rest);
    components_.clear();
    clearHookLists();
    typeIndex_.clear();
    pendingStart_.clear();
    sequences_.stopAll();
    // These stay in objects_ until the scene itself goes; the mark makes searches pass over them.
    for (auto& o : objects_) o->destroying_ = true;
    return kept;
}

// Takes in one object, not its tree, so each object returned by unload needs its own call.
// Components that have started are not queued again and go on without a second start hook.
void Scene::adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    for (auto& c : object->components_) {
        track(*c);
        if (!c->started_) pendingStart_.push_back(c.get());
    }
    objects_.push_back(std::move(object));
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (!o->destroying_ && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->destroying_ && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

// For "/Canvas/Score/Text" the leading slash is dropped, "Canvas" is matched against the roots and
// "Score/Text" is looked up below it. If one root of that name lacks the rest, the next root of
// the same name is tried.
GameObject* Scene::findByPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->destroying_ || o->transform().parent() || o->name() != rootName) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

// A plain name matches at any depth, while a path starts at a root, so "Score" may find a child
// but "/Score" only a root. If the path leads to an inactive object the answer is null, with no
// further search.
GameObject* Scene::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* o = findByPath(nameOrPath);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (const auto& o : objects_)
        if (!o->destroying_ && o->activeInHierarchy() && o->name() == nameOrPath) return o.get();
    return nullptr;
}

// Inactive roots are included, unlike in the searches by name and tag.
std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->destroying_ && !o->transform().parent()) out.push_back(o.get());
    return out;
}

}  // namespace engine
