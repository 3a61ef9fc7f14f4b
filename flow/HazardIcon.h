#pragma once
// The warning icon of the play screen: once the driver has had a hazard's
// warning sign in view, the icon names that hazard ("⚠ PEDESTRIANS",
// "⚠ CROSS TRAFFIC", "⚠ TRAIN"), with any other announced hazard behind it,
// until the truck is through. A screen element of the game flow, reading the
// warning signs of the hazards below it.
#include <array>
#include <string>
#include <vector>

#include "hazards/HazardWarning.h"
#include "engine.h"
#include "presentation.h"

namespace game {

class PlayerController;

class HazardIcon : public engine::Component {
public:
    static constexpr size_t kShownAtOnce = 3;

    engine::Ref<engine::GameObject> panel;  // shown while a hazard is announced
    engine::Ref<engine::Text> label;
    std::string crosswalkText = "PEDESTRIANS";
    std::string crossroadText = "CROSS TRAFFIC";
    std::string railwayText = "TRAIN";

    static void fields(engine::FieldList<HazardIcon>& f) {
        f("panel", &HazardIcon::panel)("label", &HazardIcon::label)("crosswalkText", &HazardIcon::crosswalkText)(
            "crossroadText", &HazardIcon::crossroadText)("railwayText", &HazardIcon::railwayText);
    }

    void start() override;
    void update() override;

    // One look ahead with the truck `truckDistance` along its route: a warning
    // in view is remembered as seen, and every seen hazard not yet passed is
    // shown, the nearest first.
    void watch(float truckDistance, const engine::Camera& camera);
    // Forgets what was seen (a level check measures each phone shape afresh).
    void forget();
    bool shows(const HazardWarning& warning) const;
    // Where along the truck's route a warning's hazard lies, once started; negative if unknown.
    float hazardDistance(const HazardWarning& warning) const;

private:
    struct Watched {
        engine::Ref<HazardWarning> warning;
        float hazardAt = 0;  // along the truck's route
        bool seen = false;
    };
    const std::string& wordsFor(const HazardWarning& warning) const;
    void show();

    engine::Ref<PlayerController> player_;
    std::vector<Watched> watched_;  // every warning of the level, found at the first frame
    std::array<const HazardWarning*, kShownAtOnce> shown_{};
    std::array<const HazardWarning*, kShownAtOnce> drawn_{};  // what the label says now
};

}  // namespace game
