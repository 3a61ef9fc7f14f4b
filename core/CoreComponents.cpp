#include "CoreComponents.h"

#include "FinishCelebration.h"
#include "GameManager.h"
#include "PauseMenu.h"
#include "SettingsPanel.h"
#include "MoneyPopup.h"
#include "PlayerController.h"
#include "SaveNotice.h"
#include "RadarFlash.h"
#include "SceneValues.h"
#include "ScoreManager.h"
#include "SoundManager.h"
#include "SoundStateView.h"

namespace game {

void registerCoreComponents(engine::ComponentRegistry& registry) {
    registry.add<PlayerController>("PlayerController");
    registry.add<RadarValue>("RadarValue");
    registry.add<WallValue>("WallValue");
    registry.add<GameManager>("GameManager");
    registry.add<ScoreManager>("ScoreManager");
    registry.add<SoundManager>("SoundManager");
    registry.add<PauseMenu>("PauseMenu");
    registry.add<SettingsPanel>("SettingsPanel");
    registry.add<SaveNotice>("SaveNotice");
    registry.add<RadarFlash>("RadarFlash");
    registry.add<CaughtSpeedText>("CaughtSpeedText");
    registry.add<MoneyPopups>("MoneyPopups");
    registry.add<MoneyPopup>("MoneyPopup");
    registry.add<SoundStateView>("SoundStateView");
    registry.add<FinishCelebration>("FinishCelebration");
}

}  // namespace game
