#pragma once
// How early a level announces each of its hazards. The truck is driven along
// its route at top speed, frame by frame, with the level's own chase camera
// following it and the play screen up, on each phone shape; a hazard's lead
// is the time from the first frame its warning sign is in view (and so named
// by the HUD's warning icon) to the truck's front reaching the hazard's near
// edge. The scene is left driven over: survey a fresh load.
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace app {

struct WarningLead {
    std::string hazard;  // the hazard's object
    std::string kind;    // "crosswalk", "crossroad" or "railway"
    float distance = 0;  // along the route
    double seconds = 0;  // the least lead over the shapes; negative when the icon never named it
    std::string shape;   // where the lead is least, "1080x2340"
};

// The shapes surveyed: tall and wide phones, a tablet, a landscape screen.
inline constexpr int kSurveyShapes[][2] = {{1080, 1920}, {1080, 2340}, {1536, 2048}, {1280, 720}};
// A driver needs this long to see a warning and lift.
inline constexpr double kWarningLeadSeconds = 3;

// Surveys the active scene (a level in its first frames); empty when it has no truck on a route.
std::vector<WarningLead> warningLeads(engine::Runtime& runtime);

}  // namespace app
