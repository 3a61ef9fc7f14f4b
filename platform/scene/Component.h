#pragma once
// Base of every behaviour attached to a game object. The engine calls the
// hooks below at fixed points of the frame (see Runtime.h for the order).
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "scene/Object.h"
#include "scene/Sequence.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Runtime;
class Time;
class Input;
class ProgressStore;
class Random;
struct ComponentType;
class Collider;
struct Collision;

// The per-frame hooks a pass may visit; a component is listed only for those
// its type writes.
enum HookBits : uint8_t { kUpdateHook = 1, kFixedUpdateHook = 2, kLateUpdateHook = 4, kAllFrameHooks = 7 };

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Runtime& runtime() const;
    const Time& time() const;
    Input& input() const;
    ProgressStore& store() const;
    // The scene's random source: game code draws its random numbers here only.
    Random& random() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const;

    // Starts a timed sequence owned by this component; it runs at once up to its
    // first wait. The handle stops that one sequence.
    SequenceHandle startSequence(Sequence sequence);
    void stopAllSequences();

    // The registered type this component was created as, or null for a type
    // that was added from code without registration.
    const ComponentType* type() const { return type_; }
    std::string_view typeName() const;

    // Lifecycle hooks; every one is optional.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onParticleTrigger() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool paused) { (void)paused; }

    bool hasStarted() const { return started_; }
    bool isBeingDestroyed() const { return destroying_; }

    // Which of the per-frame hooks the type T writes itself (or inherits from a
    // class that does). Worked out from the types, once, when a component is made.
    template <class T>
    static constexpr uint8_t frameHooksOf();
    uint8_t frameHooks() const { return frameHooks_; }
    // Started, enabled, not being destroyed and on an active object: what the
    // frame passes test, kept up to date as any of those change.
    bool runsHooks() const { return live_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class ComponentRegistry;
    friend class PrefabPool;
    friend class SequenceScheduler;

    void refreshLive();

    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    uint8_t frameHooks_ = kAllFrameHooks;  // a component made without its type known is visited by every pass
    bool live_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // onEnable delivered and not yet matched by onDisable
    bool destroying_ = false;
    bool startedSequences_ = false;  // ever started one: only then is there any to stop
};

template <class T>
constexpr uint8_t Component::frameHooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    // `&T::update` has the base's member type unless T or a class between writes it;
    // a hook that cannot be named from here counts as written.
    uint8_t bits = 0;
    if constexpr (requires { &T::update; }) {
        if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) bits |= kUpdateHook;
    } else {
        bits |= kUpdateHook;
    }
    if constexpr (requires { &T::fixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) bits |= kFixedUpdateHook;
    } else {
        bits |= kFixedUpdateHook;
    }
    if constexpr (requires { &T::lateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) bits |= kLateUpdateHook;
    } else {
        bits |= kLateUpdateHook;
    }
    return bits;
}

}  // namespace engine

// Component::getComponent is defined there, once GameObject is complete.
#include "scene/GameObject.h"
