#pragma once
// The truck's controller: owns the state word of the run that every moving or
// reacting part polls, the carried-cargo counter, the speed readout and the
// footprints, and reacts to the tagged volumes met along the route.
#include "engine.h"
#include "particles/ParticleSystem.h"
#include "physics/CharacterController.h"
#include "physics/Rigidbody.h"

namespace game {

class CoinsManager;
class PathFollower;

class PlayerController : public engine::Component {
public:
    enum class PlayerState : int32_t { Prepare = 0, Playing = 1, Died = 2, PreFinish = 3, AfterFinish = 4, Finish = 5, Final = 6, Ads = 7 };
    enum class PowerValue : int32_t { Low = 0, Normal = 1, Medium = 2, High = 3 };
    enum class WhichVirus : int32_t { Alpha = 0, Beta = 1, Delta = 2, Mu = 3 };
    enum class enumFoot : int32_t { Left = 0, Right = 1 };

    engine::Ref<engine::Rigidbody> rb;
    float FootprintSpacer = 1;
    glm::vec3 LastFootprint{0};
    enumFoot WhichFoot = enumFoot::Left;
    engine::PrefabRef LeftPrefab;
    engine::PrefabRef RightPrefab;
    bool TouchingGround = false;
    engine::Ref<engine::ParticleSystem> FootstepSmoke;
    engine::Ref<engine::GameObject> mValue;  // carries the speed readout's UI text
    engine::Ref<engine::GameObject> CargoPoint;
    engine::Ref<engine::GameObject> StackBalance;
    engine::Ref<engine::GameObject> CargoObj;
    int cargoCount = 12;
    int cargoCapacity = 36;
    engine::Ref<CoinsManager> coinsManager;
    float speed = 1;
    float gravity = -9.81f;
    glm::vec3 velocity{0};
    glm::vec3 walkPoint{0};
    float walkPointRange = 0;
    engine::Ref<engine::CharacterController> controller;
    engine::Ref<PathFollower> pathFollower;
    float minRotation = 0;
    float maxRotation = 0;
    glm::vec3 currentRotation{0};
    float vMil = 0;
    float movementDelay = 0.25f;
    bool isHold = false;
    PlayerState playerstate = PlayerState::Prepare;
    PowerValue powerValue = PowerValue::Low;
    WhichVirus whichVirus = WhichVirus::Alpha;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onDestroy() override;

    // Marks alive at once at top speed (one every 2 units, each for 2 s), with room to spare.
    static constexpr size_t kDecalCopies = 32;
    // Lays one decal of `decal` on the ground under the truck.
    void SpawnDecal(const engine::PrefabRef& decal);

    static void fields(engine::FieldList<PlayerController>& f);

private:
    struct TriggerReaction {
        const char* tag;
        bool (PlayerController::*react)(engine::GameObject& met);  // false ends the tests
    };
    static const TriggerReaction kTriggerReactions[];
    bool enterFinishArea(engine::GameObject& met);
    bool touchGround(engine::GameObject& met);
    bool collectMoneyBale(engine::GameObject& bale);
    bool passRadar(engine::GameObject& radarObject);
    bool hitBrickWall(engine::GameObject& met);
    bool sellCargo(engine::GameObject& wallObject);

    void layFootprint();
    void steerRunOut();
    void halt();
    void stopOwnTweens();
    engine::Sequence waitDiedUI(float wait, PlayerState then);
};

// The speed readout as a whole number, truncated toward zero; values beyond
// the int range (or not a number) read as the nearest end (or 0).
int truncatedReadout(float value);

// Whether a radar of `limit` catches a truck whose readout is `readout`.
inline bool radarCatches(int limit, int readout) { return limit < readout; }

// The money a bale pays.
inline constexpr int kMoneyBaleValue = 10;

}  // namespace game
