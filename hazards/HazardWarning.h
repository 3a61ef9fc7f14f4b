#pragma once
// A warning sign by the road ahead of a crosswalk, a cross street or a
// railway crossing. It names the hazard it announces and its plate, the part
// a driver makes out from afar; whether that plate is in view is the one
// measure both the HUD's warning icon and the level check use.
#include <string>

#include "engine.h"
#include "presentation.h"

namespace game {

class HazardWarning : public engine::Component {
public:
    // What is announced: "crosswalk", "crossroad" or "railway".
    std::string kind;
    engine::Ref<engine::GameObject> hazard;  // the crosswalk, the traffic spawner or the railway crossing
    engine::Ref<engine::MeshRenderer> plate;

    static void fields(engine::FieldList<HazardWarning>& f) {
        f("kind", &HazardWarning::kind)("hazard", &HazardWarning::hazard)("plate", &HazardWarning::plate);
    }

    static bool knownKind(const std::string& kind) { return kind == "crosswalk" || kind == "crossroad" || kind == "railway"; }
};

// Whether the warning's plate shows to `camera`: in front of it, nearer than
// halfway into the fog, inside the screen, tall enough to make out, and not
// under an element of the interface (hidden screens and transparent elements
// cover nothing).
bool warningInView(const HazardWarning& warning, const engine::Camera& camera);

}  // namespace game
