#pragma once
// The count over a cargo zone: how many pieces the dock still has to load
// ("42 TO LOAD"), or how many the truck still carries into the store ("12 TO
// UNLOAD"). Shown while there is something to move, hidden once it is done,
// so the player sees the zone's work count down while standing in it.
#include "engine.h"
#include "render/MeshRenderer.h"

namespace game {

class LoadingArea;
class UnLoadingArea;

class AreaCount : public engine::Component {
public:
    engine::Ref<engine::TextLabel3D> label;     // its own object is shown and hidden with the count
    engine::Ref<LoadingArea> loading;           // a dock: counts its stock
    engine::Ref<UnLoadingArea> unloading;       // a store: counts the pieces on the truck's mount

    static void fields(engine::FieldList<AreaCount>& f) {
        f("label", &AreaCount::label)("loading", &AreaCount::loading)("unloading", &AreaCount::unloading);
    }

    void start() override;
    void lateUpdate() override;  // after the frame's landings

    // Pieces left to move: the dock's stock, or the truck's load past the mount's first child.
    int left() const;

private:
    void show(int count);
    int shown_ = -1;
};

}  // namespace game
