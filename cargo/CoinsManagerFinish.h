#pragma once
// The finish screen's count-down: an animated coin while the stored finish
// earnings move into "TotalScore", ten steps a second with a coin sound.
#include <functional>

#include "core/ProgressKeys.h"
#include "engine.h"
#include "presentation.h"

namespace game {

class CoinsManagerFinish : public engine::Component {
public:
    static constexpr float kTickSeconds = 0.1f;
    static constexpr int kStopBelow = 30;  // earnings below this are not counted
    static constexpr float kCoinVolume = 0.3f;

    float speed = 0;
    engine::Ref<engine::Transform> target;
    engine::PrefabRef CoinPrefab;   // animator bool "isCoinUI"
    engine::PrefabRef CoinPrefab2;  // animator bool "isCoinUI2"
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::GameObject> Get300;    // the finish screen's tripled-reward button, hidden by the plain count
    engine::Ref<engine::GameObject> ScoreTxt;  // the plain score's text, hidden by the tripled count

    void start() override;

    // Counts "FinishScore" in steps of 50; `onComplete` runs when it ends.
    // Without the element to hide nothing happens.
    void StartCoinMove(glm::vec3 _intial, std::function<void()> onComplete);
    // Counts "FinishScore3X" in steps of 100.
    void StartCoinMoveRewarded(glm::vec3 _intial, std::function<void()> onComplete);

    static void fields(engine::FieldList<CoinsManagerFinish>& f) {
        using C = CoinsManagerFinish;
        f("speed", &C::speed)("target", &C::target)("CoinPrefab", &C::CoinPrefab)("CoinPrefab2", &C::CoinPrefab2)("cam", &C::cam)(
            "Get300", &C::Get300)("ScoreTxt", &C::ScoreTxt);
    }

private:
    // What differs between the plain and the tripled count-down.
    struct CountStyle {
        const char* key;
        int step;
        const char* coinBool;
    };
    static constexpr CountStyle kPlain{keys::FinishScore, 50, "isCoinUI"};
    static constexpr CountStyle kTripled{keys::FinishScore3X, 100, "isCoinUI2"};

    void startCount(const engine::PrefabRef& coin, const engine::Ref<engine::GameObject>& hide, CountStyle style,
                    std::function<void()> onComplete);
    engine::Sequence waitVacc(engine::Ref<engine::GameObject> coin, std::function<void()> onComplete, CountStyle style);
};

}  // namespace game
