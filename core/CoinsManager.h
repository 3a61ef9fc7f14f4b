#pragma once
// Flies a coin from a world point to an interface element, one position step
// per frame. The player's controller keeps a reference to one; no behaviour
// of the game starts a flight yet.
#include <functional>

#include "engine.h"
#include "presentation.h"

namespace game {

class CoinsManager : public engine::Component {
public:
    float speed = 0;  // flights per second
    engine::Ref<engine::Transform> target;
    engine::PrefabRef CoinPrefab;
    engine::Ref<engine::Camera> cam;

    void start() override;

    // One coin from the world point `_intial` to `target`; `onComplete` runs on arrival.
    void StartCoinMove(glm::vec3 _intial, std::function<void()> onComplete);

    static void fields(engine::FieldList<CoinsManager>& f) {
        f("speed", &CoinsManager::speed)("target", &CoinsManager::target)("CoinPrefab", &CoinsManager::CoinPrefab)(
            "cam", &CoinsManager::cam);
    }

private:
    engine::Sequence MoveCoin(engine::Ref<engine::GameObject> coin, glm::vec3 from, glm::vec3 to, std::function<void()> onComplete);
};

}  // namespace game
