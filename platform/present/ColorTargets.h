#pragma once
// Colours of the presentation layer as tween targets: a renderer's material,
// a decal, a 3D label, an interface graphic.
//   scene.service<Tweens>().color(colorTarget(*lamp), {1, 0, 0, 1}, 0.3f);
#include "render/MeshRenderer.h"
#include "tween/Tweens.h"
#include "ui/Graphic.h"

namespace engine {

template <class T>
    requires requires(T& t, Color c) {
        { t.color() } -> std::convertible_to<Color>;
        t.setColor(c);
    }
ColorTarget colorTarget(T& owner) {
    return {Ref<Object>(static_cast<Object*>(&owner)), [&owner] { return owner.color(); }, [&owner](const Color& c) { owner.setColor(c); }};
}

}  // namespace engine
