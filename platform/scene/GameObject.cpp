/*
 * Ties an object to its components and scene and keeps its cached activation in step with its
 * ancestors. setActive and onParentChanged both lead to refreshActiveInHierarchy, which updates
 * the object, its components and the scene before its children.
 */
#include "scene/GameObject.h"

#include <cassert>

#include "scene/PrefabPool.h"
#include "scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    if (pooledCopy_) pooledCopy_->pool->forget(*pooledCopy_);
    // Components go first: their destructors may still look at the object.
    while (!components_.empty()) components_.pop_back();
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    assert(component && !component->owner_);
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    // The owner is set and the component stored by now, so the scene receives it fully attached.
    scene_->registerComponent(c);
    return c;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy(true);
}

void GameObject::onParentChanged() { refreshActiveInHierarchy(true); }

void GameObject::refreshActiveInHierarchy(bool notify) {
    const Transform* p = transform_.parent();
    const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        for (auto& c : components_) c->refreshLive();
        if (notify) scene_->onActivationChanged(*this, now);
    }
    // Children come last because each reads its parent's cached flag. A child with its own switch
    // on still becomes inactive under an inactive parent.
    for (Transform* c : transform_.children()) c->gameObject().refreshActiveInHierarchy(notify);
}

void GameObject::keepAcrossLoads() {
    if (transform_.parent()) transform_.setParent(nullptr);
    keptAcrossLoads_ = true;
}

void GameObject::setScene(Scene& scene) {
    scene_ = &scene;
    for (Transform* c : transform_.children()) c->gameObject().setScene(scene);
}

}  // namespace engine
