// The state word of a run: every assignment the game makes, the radar's
// timing, the route speed per state, and the truck's reactions to what it meets.
#include <functional>

#include "core/SceneValues.h"
#include "hazards/FinishCol.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"

using namespace testing_support;
using game::PlayerController;

namespace {

class RunState : public LevelTest {
public:
    // The limit and the child label are both in place before any frame runs, because the tests
    // step frames only after this returns. The label starts empty. The radar is returned so that a
    // test can read what gets written there.
    engine::GameObject& radar(int limit) {
        engine::GameObject& r = volumeAtTruck("RadarStart", "Radar");
        r.addComponent<game::RadarValue>().Limit = limit;
        scene().createObject("Readout", &r.transform()).addComponent<engine::TextLabel3D>();
        return r;
    }
    void finishLine() { volumeAtTruck("Untagged", "FinishLine").addComponent<game::FinishCol>(); }
    // Holds the route speed where the test puts it.
    void holdSpeed(float speed) {
        // The car is switched off before the speed is written, so that its own speed control
        // cannot replace the value in the frames that follow.
        car().setEnabled(false);
        follower().speed = speed;
    }
};

// One row of the table. The trigger is applied once for each state in `from`, each time in a
// freshly opened `level`, and after `wait` seconds the state must be `to`.
struct Transition {
    const char* what;
    std::vector<State> from;
    int level;
    std::function<void(RunState&)> trigger;
    // Slightly longer than the delay the trigger starts: 0.85 for the radar's 0.8 seconds, 0.25
    // for the wall's 0.2.
    double wait;
    State to;
    bool reloads;
};

}  // namespace

TEST_F(RunState, EveryAssignmentOfTheStateWord) {
    const std::vector<Transition> table = {
        {"a touch off the buttons starts the run", {State::Prepare}, 1, [](RunState& t) { t.tap(kOnEmptyScreen); }, 0.1,
         State::Playing, false},
        {"the finish approach", {State::Prepare, State::Playing, State::Died, State::AfterFinish}, 1,
         [](RunState& t) { t.volumeAtTruck("FinishAreaEnter"); }, 0.1, State::PreFinish, false},
        {"a radar passed above its limit", {State::Playing, State::PreFinish}, 1, [](RunState& t) { t.radar(-1); }, 0.85,
         State::Died, false},
        {"a brick wall", {State::Prepare, State::Playing}, 1, [](RunState& t) { t.volumeAtTruck("brickWallCol"); }, 0.25,
         State::Finish, false},
        {"the finish line below the last level", {State::PreFinish, State::Died}, 18, [](RunState& t) { t.finishLine(); }, 0.1,
         State::Finish, false},
        {"the finish line of the last level", {State::PreFinish, State::Died}, 19, [](RunState& t) { t.finishLine(); }, 0.1,
         State::Final, false},
        {"a touch after a crash, even on a button", {State::Died}, 4, [](RunState& t) { t.tap(kOnSettingsButton); }, 0.1,
         State::Prepare, true},
        {"a touch after the last level", {State::Final}, 19, [](RunState& t) { t.tap(kOnEmptyScreen); }, 0.1, State::Prepare,
         true},
    };
    for (const Transition& row : table) {
        // Each starting state gets its own level, so a volume or a running wait left by one case
        // cannot decide the next.
        for (State from : row.from) {
            SCOPED_TRACE(std::string(row.what) + ", from state " + std::to_string(static_cast<int>(from)));
            openLevel(row.level);
            // The state is forced only after the level is open, and one frame then runs so that
            // the components have seen it before the trigger comes.
            player().playerstate = from;
            frames(1);
            // The Ref turns null once its object is destroyed, which is how the row finds out that
            // the scene was replaced. Looking up "Truck" again would find the new scene's truck
            // and prove nothing.
            const engine::Ref<engine::GameObject> truckBefore = &object("Truck");
            row.trigger(*this);
            run(row.wait);
            EXPECT_EQ(player().playerstate, row.to);
            EXPECT_EQ(truckBefore == nullptr, row.reloads) << "whether the level scene was loaded again";
            EXPECT_EQ(store().getInt("Level"), row.level) << "no transition here changes the level";
            if (row.to == State::PreFinish) {
                EXPECT_FLOAT_EQ(follower().speed, 30) << "the run-out keeps speed 30";
            }
        }
    }
}

TEST_F(RunState, ARadarEndsTheRunOnlyAboveItsLimitAndAlways0point8SecondsLater) {
    openLevel(1);
    player().playerstate = State::Playing;
    // The readout is five times the route speed, 15 × 5 = 75, so the limits 75 and 74 lie on
    // either side of the comparison: 75 > 75 fails, 75 > 74 holds.
    holdSpeed(15);  // readout 75
    frames(2);
    engine::GameObject& atLimit = radar(75);
    run(0.1);
    EXPECT_EQ(atLimit.getComponentInChildren<engine::TextLabel3D>()->text(), "75mph");
    // Well past the 0.8 second wait, so a radar that had wrongly started one would have ended the
    // run by now.
    run(2.0);
    EXPECT_EQ(player().playerstate, State::Playing) << "a limit equal to the readout lets the truck pass";

    // The wait is checked from both sides: after 0.7 seconds nothing has happened, and another
    // 0.15 makes 0.85, just past 0.8.
    radar(74);
    run(0.7);
    EXPECT_EQ(player().playerstate, State::Playing);
    player().playerstate = State::Finish;  // the truck finishes meanwhile
    run(0.15);
    EXPECT_EQ(player().playerstate, State::Died) << "the radar's wait overwrites whatever the state is";
}

TEST_F(RunState, TheRouteSpeedIsHeldInTheStoppingStatesAndKeptInTheOthers) {
    // The flag says whether a speed of 7 survives one frame in that state; where it is false the
    // speed must drop to exactly 0.
    const std::pair<State, bool> table[] = {
        {State::Prepare, false}, {State::Playing, true}, {State::Died, false},  {State::PreFinish, true},
        {State::AfterFinish, true}, {State::Finish, false}, {State::Final, false}, {State::Ads, true},
    };
    for (const auto& [state, keeps] : table) {
        SCOPED_TRACE(static_cast<int>(state));
        openLevel(1);
        player().playerstate = state;
        holdSpeed(7);
        frames(1);
        EXPECT_FLOAT_EQ(follower().speed, keeps ? 7.0f : 0.0f);
    }
}

TEST_F(RunState, TheStoppingStatesHaltTheTruckAndItsMusic) {
    openLevel(1);
    player().playerstate = State::Playing;
    frames(1);
    EXPECT_TRUE(object("Music").activeSelf()) << "music plays while driving";
    // The tween is started through the player, so it counts as one of the truck's own. It lasts 10
    // seconds, far longer than the test, and can stand still only if it is stopped.
    engine::tweens(player()).move(object("Truck").transform(), {0, 0.5f, 50}, 10);
    player().playerstate = State::Died;
    frames(1);
    EXPECT_FALSE(object("Music").activeSelf());
    // The position is taken after the frame that first sees Died, since the stop happens within
    // that frame. From here on it must not change at all.
    const glm::vec3 at = object("Truck").transform().position();
    frames(30);
    EXPECT_EQ(object("Truck").transform().position(), at) << "the truck's own tweens are stopped";
}

// The music belongs to the screen director above the truck: once the
// director is gone the truck neither plays it nor halts, as in a level without one.
TEST_F(RunState, WithoutTheScreenDirectorTheTruckNeitherPlaysMusicNorHalts) {
    openLevel(1);
    // The director goes before the run starts, and a frame passes so that it is really gone when
    // the truck first sees Playing.
    scene().destroy(flow());
    frames(1);
    player().playerstate = State::Playing;
    frames(1);
    EXPECT_FALSE(object("Music").activeSelf());
    engine::tweens(player()).move(object("Truck").transform(), {0, 0.5f, 50}, 10);
    player().playerstate = State::Died;
    const float z = object("Truck").transform().position().z;
    frames(30);
    EXPECT_GT(object("Truck").transform().position().z, z) << "its tweens go on";
}

TEST_F(RunState, ThePhysicsStepClampsTheForwardVelocityWhileDriving) {
    // Pairs of forward velocity before and after one step. The range is 3 to 25: 30 comes down to
    // 25, 1 is raised to 3, and both bounds pass unchanged.
    const std::pair<float, float> table[] = {{30, 25}, {25, 25}, {10, 10}, {3, 3}, {1, 3}};
    for (const auto& [before, after] : table) {
        SCOPED_TRACE(before);
        openLevel(1);
        auto& rb = *object("Truck").getComponent<engine::Rigidbody>();
        // High above the ground and without gravity, neither a contact nor a fall can alter the
        // velocity, so a change within the step comes from the clamp.
        object("Truck").transform().setPosition({0, 20, 0});  // clear of the ground
        rb.setKinematic(false);
        rb.setUseGravity(false);
        player().playerstate = State::Playing;
        frames(1);
        rb.setVelocity({2, 0, before});
        // A frame exactly one fixed step long, so the velocity just set goes through the physics
        // step before it is read.
        frames(1, engine::Time::kFixedDeltaTime);
        EXPECT_NEAR(rb.velocity().z, after, 1e-3);
        EXPECT_NEAR(rb.velocity().x, 2, 1e-3) << "x and y are kept";
    }
}

TEST_F(RunState, FootprintsFollowTheDistanceDrivenAboveWalkingSpeed) {
    openLevel(1);
    const auto decals = [&] { return scene().findObjectsOfType<engine::Decal>().size(); };
    EXPECT_EQ(decals(), 1u) << "one at the start";
    player().playerstate = State::Playing;
    engine::Transform& truck = object("Truck").transform();

    // The truck moves 3 units, more than the spacing of 1, so only the low route speed can be what
    // holds the footprint back.
    holdSpeed(1);
    truck.setPosition(truck.position() + glm::vec3(0, 0, 3));
    frames(1);
    EXPECT_EQ(decals(), 1u) << "none at route speed 1";

    // The truck has not moved since, yet a footprint appears: the 3 units driven at speed 1 still
    // count, because distance is measured from the last footprint laid.
    holdSpeed(2);
    frames(1);
    EXPECT_EQ(decals(), 2u);
    EXPECT_EQ(player().WhichFoot, PlayerController::enumFoot::Right);
    truck.setPosition(truck.position() + glm::vec3(0, 0, 0.5f));
    frames(1);
    EXPECT_EQ(decals(), 2u) << "closer than the spacing";
    // The two half steps add up to 1 since the last footprint. Measured from frame to frame they
    // would never reach the spacing.
    truck.setPosition(truck.position() + glm::vec3(0, 0, 0.5f));
    frames(1);
    EXPECT_EQ(decals(), 3u) << "exactly the spacing lays one";
    EXPECT_EQ(player().WhichFoot, PlayerController::enumFoot::Left);
}

TEST_F(RunState, MoneyBalesSellWallsAndAnotherTruck) {
    openLevel(3);
    store().setInt("Money", 100);
    testing_support::LogCapture log;
    engine::GameObject& bale = volumeAtTruck("MoneyBale", "Bale");
    run(0.1);
    EXPECT_EQ(store().getInt("Money"), 110);
    EXPECT_FALSE(bale.activeSelf());
    EXPECT_EQ(log.count(spdlog::level::debug, "degdi"), 1) << "at debug level, not on the player's log";
    EXPECT_EQ(log.count(spdlog::level::info, "degdi"), 0);

    for (int i = 0; i < 3; ++i) scene().createObject("Crate").setTag("Cargo");
    // Written after the level is open, because opening one sets Profit to 0. The wall adds its
    // value for each unit of cargoCount, which is 12 at a level's start: 7 + 5 × 12 = 67.
    store().setInt("Profit", 7);
    volumeAtTruck("SellWall", "Wall").addComponent<game::WallValue>().Value = 5;
    run(0.1);
    EXPECT_EQ(store().getInt("Profit"), 7 + 5 * 12);
    EXPECT_EQ(player().cargoCount, 0);
    EXPECT_TRUE(scene().findGameObjectsWithTag("Cargo").empty());

    volumeAtTruck("Truck", "Other truck");
    run(0.1);
    EXPECT_EQ(store().getInt("Level"), 4);
    EXPECT_EQ(runtime().scenes().activeSceneBuildIndex(), 4);
}

TEST_F(RunState, EveryLevelStartClearsTheFinishKeys) {
    // The keys get a nonzero value before the level opens, so the zeros read afterwards can only
    // come from its start.
    for (const char* key : {"FinishScore", "FinishScore3X", "Profit"}) store().setInt(key, 90);
    openLevel(2);
    for (const char* key : {"FinishScore", "FinishScore3X", "Profit"}) EXPECT_EQ(store().getInt(key), 0) << key;
    EXPECT_EQ(player().cargoCount, 12);
}
