#pragma once
// The per-scene singleton rule: if `field` refers to a live instance, the
// newcomer's object is destroyed; otherwise the newcomer is stored. An
// instance destroyed with its scene no longer counts as live.
#include "scene/Object.h"
#include "scene/Scene.h"

namespace engine {

template <class T>
void makeSingleton(T& newcomer, Ref<T>& field) {
    if (field && field.get() != &newcomer) {
        newcomer.scene().destroy(newcomer.gameObject());
        return;
    }
    field = &newcomer;
}

}  // namespace engine
