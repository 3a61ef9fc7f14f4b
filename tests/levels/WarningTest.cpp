// Hazards announced in the shipped levels: every crosswalk, cross street and
// railway crossing has its warning sign, in view (and named by the HUD's
// icon) at least 3 s before the truck reaches it at top speed on every
// phone shape, as the level check surveys it; and the survey sees a sign lost
// in the fog or one that cannot be seen.
#include <gtest/gtest.h>

#include <filesystem>

#include "ShippedLevels.h"
#include "WarningLeads.h"
#include "hazards/CrossWalk.h"
#include "hazards/FinishCol.h"
#include "flow/HazardIcon.h"
#include "hazards/HazardWarning.h"
#include "hazards/Traffic.h"
#include "hazards/Train.h"
#include "path/SplinePath.h"
#include "render/MeshRenderer.h"
#include "scene/Scene.h"
#include "ui/Graphic.h"

using namespace engine;

namespace {

class Warnings : public testing_support::ShippedLevels {
protected:
    const app::WarningLead* leadOf(const std::vector<app::WarningLead>& leads, const std::string& hazard) {
        for (const auto& l : leads)
            if (l.hazard == hazard) return &l;
        ADD_FAILURE() << "no lead for " << hazard;
        return nullptr;
    }
};

}  // namespace

TEST_F(Warnings, EveryHazardOfTheShippedLevelsIsAnnouncedThreeSecondsAheadAtTopSpeed) {
    for (int n = 1; n <= game::FinishCol::kLastLevel; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Scene& s = open(n);
        const size_t hazards = s.findObjectsOfType<game::CrossWalkBase>().size() + s.findObjectsOfType<game::TrainPoint>().size() +
                               s.findObjectsOfType<game::CarSpawnerBase>().size();
        const auto leads = app::warningLeads(*game->runtime);
        EXPECT_EQ(leads.size(), hazards) << "one warning for each hazard";
        for (const auto& l : leads)
            EXPECT_GE(l.seconds, app::kWarningLeadSeconds) << l.hazard << " at " << l.distance << ", least at " << l.shape;
    }
}

TEST_F(Warnings, ASignLostInThickFogOrOneWithNothingToSeeFailsTheSurvey) {
    // Level 2's one hazard is its crosswalk, 225 units along; its sign stands 60 before it.
    {
        Scene& s = open(2);
        auto& fog = s.findObjectOfType<Environment>()->settings;
        fog.fogStart = 15;
        fog.fogEnd = 45;  // the sign shows only within 30 units of the camera
        const auto leads = app::warningLeads(*game->runtime);
        const app::WarningLead* lead = leadOf(leads, "Crosswalk1");
        ASSERT_NE(lead, nullptr);
        EXPECT_GT(lead->seconds, 0);
        EXPECT_LT(lead->seconds, app::kWarningLeadSeconds);
    }
    {
        Scene& s = open(2);
        s.findByPath("/WarnCrosswalk1/Plate")->setActive(false);
        const auto leads = app::warningLeads(*game->runtime);
        const app::WarningLead* lead = leadOf(leads, "Crosswalk1");
        ASSERT_NE(lead, nullptr);
        EXPECT_LT(lead->seconds, 0) << "a sign with nothing to see is never in view";
    }
}

TEST_F(Warnings, TheHudIconNamesEachSeenHazardUntilTheTruckIsThrough) {
    // Level 14 has a railway crossing at 640 and a cross street 40 units behind it.
    Scene& s = open(14);
    app::warningLeads(*game->runtime);  // the drive sees every sign
    auto* icon = s.findObjectOfType<game::HazardIcon>(true);
    ASSERT_TRUE(icon && icon->panel && icon->label);
    const Camera* camera = Camera::main(s);
    icon->watch(600, *camera);
    EXPECT_TRUE(icon->panel->activeSelf());
    EXPECT_EQ(icon->label->text(), "\u26a0 TRAIN  \u26a0 CROSS TRAFFIC") << "the nearer first";
    icon->watch(660, *camera);
    EXPECT_EQ(icon->label->text(), "\u26a0 CROSS TRAFFIC") << "through the railway";
    icon->watch(700, *camera);
    EXPECT_FALSE(icon->panel->activeSelf()) << "through both";
    icon->forget();
    icon->watch(600, *camera);
    EXPECT_FALSE(icon->panel->activeSelf()) << "nothing is named before its sign has been seen";
}
