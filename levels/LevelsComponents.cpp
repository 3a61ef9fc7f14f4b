/*
 * Registers eleven component types, each under a string that repeats its class name. That string
 * is a separate argument from the template type, so renaming a class leaves the registered name as
 * it was, and a new component needs its own line here as well.
 */
#include "LevelsComponents.h"

#include "GameOrganizer.h"
#include "LaunchCounter.h"
#include "LevelSpawner.h"
#include "LoadScene.h"
#include "MainSceneManager.h"
#include "MoneyLabel.h"
#include "NextLevelReaction.h"
#include "Scatter.h"
#include "SceneDoor.h"
#include "StartingPrice.h"
#include "TaptoStart.h"

namespace game {

void registerLevelsComponents(engine::ComponentRegistry& registry) {
    registry.add<LoadScene>("LoadScene");
    registry.add<MainSceneManager>("MainSceneManager");
    registry.add<LaunchCounter>("LaunchCounter");
    registry.add<TaptoStart>("TaptoStart");
    registry.add<LevelSpawner>("LevelSpawner");
    registry.add<GameOrganizer>("GameOrganizer");
    registry.add<SceneDoor>("SceneDoor");
    registry.add<NextLevelReaction>("NextLevelReaction");
    registry.add<MoneyLabel>("MoneyLabel");
    registry.add<Scatter>("Scatter");
    registry.add<StartingPrice>("StartingPrice");
}

}  // namespace game
