#include "LevelsComponents.h"

#include "core/RunLinks.h"
#include "GameOrganizer.h"
#include "LaunchCounter.h"
#include "LevelSpawner.h"
#include "LoadScene.h"
#include "MainSceneManager.h"
#include "MoneyLabel.h"
#include "Scatter.h"
#include "SceneDoor.h"
#include "StartingPrice.h"
#include "TaptoStart.h"

namespace game {

void registerLevelsComponents(engine::ComponentRegistry& registry) {
    // The truck meets the next level's trigger in the core; loading is ours.
    RunLinks::loadNextLevel = [] {
        if (LoadScene::intance) LoadScene::intance->LoadNextScene();
    };
    registry.add<LoadScene>("LoadScene");
    registry.add<MainSceneManager>("MainSceneManager");
    registry.add<LaunchCounter>("LaunchCounter");
    registry.add<TaptoStart>("TaptoStart");
    registry.add<LevelSpawner>("LevelSpawner");
    registry.add<GameOrganizer>("GameOrganizer");
    registry.add<SceneDoor>("SceneDoor");
    registry.add<MoneyLabel>("MoneyLabel");
    registry.add<Scatter>("Scatter");
    registry.add<StartingPrice>("StartingPrice");
}

}  // namespace game
