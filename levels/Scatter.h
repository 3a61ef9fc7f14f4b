#pragma once
// Scenery along a route, scattered when the level loads: trees, rocks,
// houses drawn from a palette of templates, `density` of them per 100 units
// of route, between `near` and `far` units from the road's edge on either
// side. Nothing lands on a road (the route, the road behind the start, cross
// roads), on a railway, within `clearance` of a placed feature (any root
// object that can be seen or hit: radars, stores, spawners, windmills…) or
// within `spacing` of another piece of scenery.
//
// The numbers come from the component's own seed, not the scene's source:
// a level looks the same in every run, whatever `--seed` the run was given.
//
// The scenery is laid out while the level is built (its placing step), a few
// pieces a step, so a level built ahead of its load has it all before it
// wakes; the pieces wake with the rest of the level.
#include <memory>
#include <vector>

#include "path/SplinePath.h"
#include "scene/Component.h"
#include "scene/Prefab.h"
#include "scene/Registry.h"

namespace game {

class Scatter : public engine::Component {
public:
    engine::Ref<engine::SplinePath> route;
    int seed = 1;
    float density = 6;  // pieces per 100 units of route
    std::vector<engine::PrefabRef> palette;  // a template named twice is drawn twice as often
    float near = 6;       // from the road's edge
    float far = 30;
    float clearance = 12;  // from every placed feature
    float spacing = 5;     // between two pieces of scenery
    float minScale = 0.85f, maxScale = 1.25f;

    Scatter();
    ~Scatter() override;
    // Surveys the land, then places a few pieces a call; true once all are placed.
    bool place();
    void validate() const;
    // How many pieces were placed (fewer than asked where the land is taken).
    size_t placed() const { return placed_; }

    static void fields(engine::FieldList<Scatter>& f) {
        f("route", &Scatter::route)("seed", &Scatter::seed)("density", &Scatter::density)("palette", &Scatter::palette)(
            "near", &Scatter::near)("far", &Scatter::far)("clearance", &Scatter::clearance)("spacing", &Scatter::spacing)(
            "minScale", &Scatter::minScale)("maxScale", &Scatter::maxScale);
    }

private:
    struct Layout;  // the survey and the draws so far, while pieces are being placed
    std::unique_ptr<Layout> layout_;
    int next_ = 0;  // the piece to place next
    size_t placed_ = 0;
};

}  // namespace game
