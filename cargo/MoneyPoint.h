#pragma once
// A purchase point the character on foot pays off: while it stands on the
// point, 100 money flows in every 0.05 s, lowering "Money" and the point's
// remaining price (kept in the progress store under the point's own name)
// and showing what is left, its fill growing with the share paid. Paid off
// to exactly 0, the point bursts and goes, and the object it guards appears.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"
#include "particles/ParticleSystem.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerController;

class MoneyPoint : public engine::Component {
public:
    engine::Ref<engine::GameObject> MoneyCountObj;
    engine::Ref<engine::GameObject> OpenObj;
    std::vector<engine::Ref<engine::GameObject>> CloseObj;
    std::string ObjName;
    engine::Ref<engine::GameObject> MoneyObj;
    engine::LayerMask whatIsPlayer{0xffffffffu};  // layers the pay sphere sees
    int MoneyCount = 0;
    engine::Ref<engine::Transform> waitPoint;
    float waitPointRadius = 1.5f;
    int PValue = 0;
    bool isfull = false;
    engine::Ref<engine::Transform> fill;             // scaled across with the share of the price paid
    engine::Ref<engine::ParticleSystem> paidBurst;   // plays where the point stood when it is paid off

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void fields(engine::FieldList<MoneyPoint>& f);
    // The scene loader's check: the price key must be a name of the point's own.
    void validate() const;

    float paidTime() const { return elapsed; }

private:
    void OutputTime();
    void showPrice();
    void showPaidShare();
    void burst();
    void open();
    engine::Sequence waitPlayer();

    float elapsed = 0;
    [[maybe_unused]] float elapsed2 = 0;
    int startPrice_ = 0;  // the price when the point appeared: the fill's whole
    engine::Ref<PlayerController> player;
    std::vector<engine::Collider*> inSphere_;  // kept between frames, so the query allocates nothing
};

// Why a money point may not use `name` as its price key, or nothing: the
// name must not be empty nor one of the game's own progress keys.
std::optional<std::string> moneyPointNameError(std::string_view name);

}  // namespace game
