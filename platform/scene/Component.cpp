/*
 * Keeps a component's enabled state and forwards its requests to the owner's scene and runtime.
 * The accessors follow owner_ unchecked, so they need an attached component. setEnabled refreshes
 * the cached live_ flag first and then delivers the hook, with enabledNotified_ pairing each
 * onDisable with an earlier onEnable.
 */
#include "scene/Component.h"

#include "scene/Registry.h"
#include "scene/Runtime.h"
#include "scene/Scene.h"

namespace engine {

Component::~Component() {
    if (owner_) owner_->scene().sequences().stopOwnedBy(*this);
}

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Runtime& Component::runtime() const { return owner_->scene().runtime(); }
const Time& Component::time() const { return runtime().time(); }
Input& Component::input() const { return runtime().input(); }
ProgressStore& Component::store() const { return runtime().store(); }
Random& Component::random() const { return owner_->scene().random(); }

// Must be called after a change to any of these inputs, or the frame passes test a stale flag.
void Component::refreshLive() { live_ = started_ && enabled_ && !destroying_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    refreshLive();
    if (!awoken_ || !owner_->activeInHierarchy() || destroying_) return;
    if (enabled && !enabledNotified_) {
        // Set before the hook runs: if onEnable calls setEnabled(false), the nested call sees it
        // and delivers onDisable.
        enabledNotified_ = true;
        onEnable();
    } else if (!enabled && enabledNotified_) {
        enabledNotified_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroying_ && owner_->activeInHierarchy(); }

SequenceHandle Component::startSequence(Sequence sequence) {
    // An inactive object cannot run sequences; the request is dropped.
    if (!owner_->activeInHierarchy() || destroying_) return {};
    return scene().sequences().start(*this, std::move(sequence));
}

void Component::stopAllSequences() { scene().sequences().stopOwnedBy(*this); }

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : "Component"; }

}  // namespace engine
