/*
 * Ties core component classes to names in the registry, each name spelled as its class.
 */
#include "CoreComponents.h"

#include "core/CoinsManager.h"
#include "core/MoneyPopup.h"
#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "core/SceneValues.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"

namespace game {

// RouteFollower has no entry: it is the shared base of the two followers registered here.
void registerCoreComponents(engine::ComponentRegistry& registry) {
    registry.add<PlayerController>("PlayerController");
    registry.add<PathFollower>("PathFollower");
    registry.add<PathFollower2>("PathFollower2");
    registry.add<FollowBox>("FollowBox");
    registry.add<RadarValue>("RadarValue");
    registry.add<WallValue>("WallValue");
    registry.add<ScoreManager>("ScoreManager");
    registry.add<SoundManager>("SoundManager");
    // Both are needed: MoneyPopups takes copies of a template that carries MoneyPopup.
    registry.add<MoneyPopups>("MoneyPopups");
    registry.add<MoneyPopup>("MoneyPopup");
    registry.add<CoinsManager>("CoinsManager");
}

}  // namespace game
