/*
 * Registers the flow components under their names, after letting GameManager install its run
 * links.
 */
#include "FlowComponents.h"

#include "flow/EndCauseText.h"
#include "flow/FinishCelebration.h"
#include "flow/GameManager.h"
#include "flow/HazardIcon.h"
#include "flow/HoldHint.h"
#include "flow/PauseMenu.h"
#include "flow/RadarFlash.h"
#include "flow/SaveNotice.h"
#include "flow/SettingsPanel.h"
#include "flow/SoundStateView.h"

namespace game {

void registerFlowComponents(engine::ComponentRegistry& registry) {
    // A static call that needs no GameManager instance; it runs again on each call of this
    // function, ahead of the registrations.
    GameManager::installRunLinks();
    registry.add<GameManager>("GameManager");
    registry.add<PauseMenu>("PauseMenu");
    registry.add<SettingsPanel>("SettingsPanel");
    registry.add<SaveNotice>("SaveNotice");
    registry.add<RadarFlash>("RadarFlash");
    registry.add<EndCauseText>("EndCauseText");
    registry.add<HazardIcon>("HazardIcon");
    registry.add<SoundStateView>("SoundStateView");
    registry.add<HoldHint>("HoldHint");
    registry.add<FinishCelebration>("FinishCelebration");
}

}  // namespace game
