#pragma once
// Base of every behaviour attached to a game object. The engine calls the
// hooks below at fixed points of the frame (see Runtime.h for the order).
#include <string_view>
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

private:
    friend class GameObject;
    friend class Scene;
    friend class ComponentRegistry;

    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // onEnable delivered and not yet matched by onDisable
    bool destroying_ = false;
};

}  // namespace engine

// Component::getComponent is defined there, once GameObject is complete.
#include "scene/GameObject.h"
