#include "CoreComponents.h"

#include "GameManager.h"
#include "PauseMenu.h"
#include "SettingsPanel.h"
#include "PlayerController.h"
#include "SceneValues.h"
#include "ScoreManager.h"
#include "SoundManager.h"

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
}

}  // namespace game
