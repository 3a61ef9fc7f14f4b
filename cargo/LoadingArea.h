#pragma once
// A loading zone beside the road: while the truck stays in it, its stock jumps
// onto the truck's cargo mount, one item every 0.1 s of stay, and snaps into
// the mount's landing grid. Once the stock is used up the area lets the run go on.
#include "cargo/PiecesInFlight.h"
#include "core/Tags.h"
#include "engine.h"
#include "physics/Collider.h"

namespace game {

class LoadingArea : public engine::Component {
public:
    static constexpr float kStepSeconds = 0.1f;
    static constexpr float kJumpSeconds = 0.05f;
    static constexpr float kSoundVolume = 0.5f;
    static constexpr const char* kOnTruckTag = tags::CargoOnTruck;

    engine::Ref<engine::Transform> Cargos;         // the stock, taken last child first
    engine::Ref<engine::GameObject> cargoPoint;    // the truck's mount, with its CargoPoint
    engine::Ref<engine::GameObject> StackBalance;  // frozen while the truck stands in the zone

    void start() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    // A stock larger than the truck's grid would never load: the scene is
    // rejected with a message naming the field.
    void validate() const;

    static void fields(engine::FieldList<LoadingArea>& f) {
        f("Cargos", &LoadingArea::Cargos)("cargoPoint", &LoadingArea::cargoPoint)("StackBalance", &LoadingArea::StackBalance);
    }

private:
    void OutputTime();
    void freezeStack(bool frozen);

    float elapsed = 0;  // keeps its remainder between visits
    PiecesInFlight flying_;  // picked, still in the stock until they land
};

}  // namespace game
