#pragma once
// An unloading zone in front of a store: it holds the truck while the stack
// comes off, one piece every 0.1 s of stay onto the store's shelf, each worth
// 10 points of score and one star flown to the star counter. The mount's
// first child never leaves it; the next touch drives on.
#include "cargo/PiecesInFlight.h"
#include "engine.h"
#include "physics/Collider.h"

namespace game {

class StarCoinManager;

// The counter on a store shelf: items that started their jump to it.
class StoreCargos : public engine::Component {
public:
    int itemHoldingNo = 0;
    static void fields(engine::FieldList<StoreCargos>& f) { f("itemHoldingNo", &StoreCargos::itemHoldingNo); }
};

class UnLoadingArea : public engine::Component {
public:
    static constexpr float kStepSeconds = 0.1f;
    static constexpr float kHoldSeconds = 0.5f;
    static constexpr float kJumpSeconds = 0.05f;
    static constexpr float kStarPulseSeconds = 0.2f;
    static constexpr float kSoundVolume = 0.5f;
    static constexpr int kScorePerItem = 10;
    static constexpr size_t kTweenCapacity = 5000;

    engine::Ref<engine::Transform> Cargos;       // the truck's mount
    engine::Ref<engine::GameObject> cargoPoint;  // the shelf, with its StoreCargos
    engine::Ref<engine::GameObject> profitPoint;
    engine::Ref<engine::GameObject> moneyPrefab;
    engine::Ref<StarCoinManager> starManager;

    void start() override;
    void update() override;
    void onTriggerStay(engine::Collider& other) override;

    static void fields(engine::FieldList<UnLoadingArea>& f);

    // Whether the shelf grid still has a slot for the next step.
    bool slotLeft() const;

private:
    void OutputTime();
    void starArrived();
    engine::Sequence wait01(engine::Ref<engine::GameObject> truck);
    engine::Sequence wait();

    float elapsed = 0;
    float fark = 0;  // alternating x offset of the landing slot
    int countC = 0;  // step counter; selects the band, never reset after the first frame
    PiecesInFlight flying_;  // on their way to the shelf, still on the mount until they land
};

}  // namespace game
