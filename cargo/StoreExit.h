#pragma once
// The way out of a store: the truck passing it empties the mount's slot
// counter (the next load starts from the bottom of the grid again), plays the
// money sound at most once a second and turns on the money fountain.
#include "core/ProgressKeys.h"
#include "engine.h"
#include "particles/ParticleSystem.h"
#include "physics/Collider.h"

namespace game {

class StoreExit : public engine::Component {
public:
    static constexpr float kSoundVolume = 0.4f;
    static constexpr float kSoundLockSeconds = 1.0f;
    static constexpr const char* kSoundLock = keys::moneyFSound;

    engine::Ref<engine::GameObject> cargosPoint;  // the truck's mount
    engine::Ref<engine::GameObject> profitPoint;
    engine::Ref<engine::GameObject> moneyFountain;
    engine::Ref<engine::GameObject> truck;
    engine::Ref<engine::ParticleSystem> particle;  // stopped at the first frame

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void fields(engine::FieldList<StoreExit>& f) {
        f("cargosPoint", &StoreExit::cargosPoint)("profitPoint", &StoreExit::profitPoint)("moneyFountain", &StoreExit::moneyFountain)(
            "truck", &StoreExit::truck)("particle", &StoreExit::particle);
    }

private:
    engine::Sequence breakeSoundagain();
};

// A marker with a number that no behaviour reads.
class ProfitPoint : public engine::Component {
public:
    int itemHoldingNo = 0;
    static void fields(engine::FieldList<ProfitPoint>& f) { f("itemHoldingNo", &ProfitPoint::itemHoldingNo); }
};

}  // namespace game
