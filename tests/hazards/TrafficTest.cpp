// Crossing traffic: vehicles slide along their axis while the run is in
// Prepare or Playing, spawners keep their cadence, despawn triggers take only
// "Car" colliders, the roadside machine wakes, the horn honks.
#include "HazardFixture.h"

using namespace testing_support;
using game::EnvCar;

namespace {

// Placed vehicles are named "Placed" and spawned ones are counted by their name's prefix, so a
// test can hold both kinds without mixing them up.
class Traffic : public HazardTest {
public:
    // Returns four templates because a spawner with fewer makes nothing, as a test below shows.
    std::vector<engine::PrefabRef> templates() {
        std::vector<engine::PrefabRef> out;
        for (const char* name : {"CarA", "CarB", "CarC", "CarD"}) out.push_back(runtime().loader().prefab(name));
        return out;
    }
    // Vehicles made by spawners (the placed ones are named otherwise).
    size_t spawned() {
        // rfind with start position 0 can match only at the beginning of the name, so this is a
        // prefix test: "CarA" counts and "Placed" does not.
        size_t n = 0;
        for (EnvCar* car : scene().findObjectsOfType<EnvCar>())
            if (car->gameObject().name().rfind("Car", 0) == 0) ++n;
        return n;
    }
    engine::GameObject& trigger(const std::string& name, glm::vec3 at, glm::vec3 size) {
        engine::GameObject& o = scene().createObject(name);
        o.transform().setPosition(at);
        auto& box = o.addComponent<engine::BoxCollider>();
        box.setSize(size);
        box.setTrigger(true);
        return o;
    }
};

}  // namespace

// The codes 1 to 5 each stand for one world axis and sense, at 15 units per second. The codes 0
// and 6, on either side of that range, must leave the vehicle where it is.
TEST_F(Traffic, AVehicleSlidesAlongTheAxisOfItsDirectionCode) {
    const struct {
        int code;
        glm::vec3 moved;
    } table[] = {{1, {15, 0, 0}}, {2, {0, 15, 0}}, {3, {0, 0, 15}}, {4, {0, 0, -15}}, {5, {-15, 0, 0}}, {0, {0, 0, 0}}, {6, {0, 0, 0}}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.code);
        openLevel(1);
        engine::GameObject& car = place("CarA", {50, 0, 50}, "Placed");
        car.transform().setEulerAngles({0, 70, 0});  // its rotation plays no part
        car.getComponent<EnvCar>()->direction = row.code;
        frames(1);
        EXPECT_TRUE(car.getComponent<EnvCar>()->isAct);
        // The start is read after the first frame, so whatever that frame did does not enter the
        // measured distance. The 60 frames that follow make one second, hence 15 units.
        const glm::vec3 from = car.transform().position();
        frames(60);
        const glm::vec3 d = car.transform().position() - from;
        // The distance between the two vectors is compared, so drift along another axis fails as
        // surely as a wrong speed.
        EXPECT_NEAR(glm::distance(d, row.moved), 0, 1e-3f) << d.x << " " << d.y << " " << d.z;
    }
}

// One vehicle goes through the states in turn. Six frames are 0.1 s, which at 15 units per second
// gives 1.5 units in the moving states and 0 in the others.
TEST_F(Traffic, VehiclesMoveOnlyWhileTheRunIsInPrepareOrPlaying) {
    const struct {
        State state;
        bool moves;
    } table[] = {{State::Prepare, true}, {State::Playing, true}, {State::Died, false}, {State::PreFinish, false},
                 {State::Finish, false}, {State::Final, false}, {State::AfterFinish, false}, {State::Ads, false}};
    openLevel(1);
    engine::GameObject& car = place("CarA", {50, 0, 50}, "Placed");
    car.getComponent<EnvCar>()->direction = 1;
    frames(1);
    for (const auto& row : table) {
        SCOPED_TRACE(static_cast<int>(row.state));
        player().playerstate = row.state;
        // Read again for each row, because the vehicle stays where the previous row left it.
        const float x = car.transform().position().x;
        frames(6);
        EXPECT_NEAR(car.transform().position().x - x, row.moves ? 1.5f : 0.0f, 1e-4f);
    }
}

TEST_F(Traffic, SpawnersKeepTheirCadenceWithTheFramesTheEngineAccepts) {
    const struct {
        bool threeWay;
        float dt;
        int first, period;  // frames
    } table[] = {{false, 0.25f, 12, 12}, {false, 0.125f, 24, 24}, {true, 0.25f, 4, 4}, {true, 1.0f / 30, 30, 30}};
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.threeWay) + " " + std::to_string(row.dt));
        openLevel(1);
        engine::GameObject& at = scene().createObject("Spawner");
        at.transform().setPosition({30, 0, 60});
        if (row.threeWay) {
            auto& s = at.addComponent<game::CarInstantiate3Way>();
            s.Cars = templates();
            for (int k = 0; k < 3; ++k) {
                auto& w = scene().createObject("Way" + std::to_string(k));
                w.transform().setPosition({30, 0, 60.0f + 10 * k});
                s.WayPoints.emplace_back(&w.transform());
            }
        } else {
            at.addComponent<game::CarInstantiate>().Cars = templates();
        }
        player().playerstate = State::Died;  // spawners go on whatever the state
        std::vector<int> spawnFrames;
        // Ends at the third spawn or two frames after it was due, so 38 frames for a period of 12.
        // A spawner that stalls leaves a short list, which fails the comparison below.
        for (int n = 1; spawnFrames.size() < 3 && n <= 3 * row.period + 2; ++n) {
            const size_t before = spawned();
            frames(1, row.dt);
            if (spawned() > before) spawnFrames.push_back(n);
            EXPECT_LE(spawned(), before + 1) << "one vehicle a spawn";
        }
        // For a period of 12 the expected list is 12, 24, 36: the first vehicle comes after a full
        // period, not at once.
        EXPECT_EQ(spawnFrames, (std::vector<int>{row.first, row.first + row.period, row.first + 2 * row.period}));
    }
}

TEST_F(Traffic, AnOverlongFrameSpawnsOnceAndKeepsItsRemainder) {
    openLevel(1);
    // The three-way spawner is used for its period of one second. No despawn trigger is laid, so
    // spawned() is a running total, and the way points may share one position because only the
    // count matters.
    auto& s = scene().createObject("Spawner").addComponent<game::CarInstantiate3Way>();
    s.Cars = templates();
    for (int k = 0; k < 3; ++k) s.WayPoints.emplace_back(&scene().createObject("Way" + std::to_string(k)).transform());
    frames(3, 0.25f);        // 0.75 s
    frames(1, 7.0f);         // the engine takes at most a third of a second: 1.083 s, one spawn, 0.083 s left
    EXPECT_EQ(spawned(), 1u);
    frames(3, 0.25f);        // 0.833 s
    EXPECT_EQ(spawned(), 1u);
    frames(1, 0.25f);        // 1.083 s
    EXPECT_EQ(spawned(), 2u);
}

// Runs many spawns at once and checks what each copy was given: direction, active marker, rotation
// and a way point's position.
TEST_F(Traffic, ASpawnedVehicleIsMarkedTurnedAndSentAlongTheSpawnersDirection) {
    openLevel(1);
    engine::GameObject& at = scene().createObject("Spawner");
    at.transform().setPosition({30, 0, 60});
    auto& s = at.addComponent<game::CarInstantiate3Way>();
    s.Cars = templates();
    s.direction = 5;
    // An angle of -90 is read back as 270 further down, since the two are the same turn about y.
    s.angle = -90;
    const glm::vec3 ways[] = {{30, 0, 60}, {30, 0, 70}, {30, 0, 80}};
    for (const glm::vec3 p : ways) {
        auto& w = scene().createObject("Way");
        w.transform().setPosition(p);
        s.WayPoints.emplace_back(&w.transform());
    }
    player().playerstate = State::Died;  // the copies wait where they were made
    // Holds the distinct z values of the copies. They can be compared exactly because the copies
    // have not moved from whole-numbered way points.
    std::set<float> lanes;
    // Forty seconds at one spawn a second give 40 vehicles. With even draws from three way points,
    // the chance that one is never picked is about 3 × (2/3)^40, well under one in a million.
    frames(40 * 60 + 1);  // 60 frame times of 1/60 add up to a hair under a second
    for (EnvCar* car : scene().findObjectsOfType<EnvCar>()) {
        EXPECT_EQ(car->direction, 5);
        EXPECT_TRUE(car->gameObject().getComponentInChildren<game::EnvCarCollider>()->isAct);
        EXPECT_NEAR(car->transform().eulerAngles().y, 270, 1e-3f);
        const glm::vec3 p = car->transform().position();
        EXPECT_FLOAT_EQ(p.x, 30);
        lanes.insert(p.z);
    }
    EXPECT_EQ(spawned(), 40u);
    EXPECT_EQ(lanes, (std::set<float>{60, 70, 80})) << "every way point is drawn";
}

// Each spawner lacks one thing: the first has three templates of the four it draws from, the
// second has its templates but one way point of three.
TEST_F(Traffic, ASpawnerWithTooFewTemplatesOrWayPointsSpawnsNothing) {
    openLevel(1);
    auto& one = scene().createObject("Spawner1").addComponent<game::CarInstantiate>();
    one.Cars = templates();
    one.Cars.pop_back();
    auto& three = scene().createObject("Spawner3").addComponent<game::CarInstantiate3Way>();
    three.Cars = templates();
    three.WayPoints.emplace_back(&scene().createObject("Way").transform());
    // Seven seconds would be enough for two spawns from the plain spawner and several from the
    // three-way one, so a count of zero is not a matter of waiting too briefly.
    run(7);
    EXPECT_EQ(spawned(), 0u);
}

TEST_F(Traffic, TheDespawnTriggerRemovesOnlyTheObjectOfACarCollider) {
    openLevel(1);
    engine::GameObject& car = place("CarA", {20, 0, 50}, "Placed");
    // The vehicle loses its tag and its child gets it, so both colliders reach the trigger but
    // only one carries "Car".
    car.setTag("Untagged");
    car.getComponent<EnvCar>()->direction = 1;
    engine::GameObject& child = scene().createObject("Shell", &car.transform());
    child.setTag("Car");
    child.addComponent<engine::BoxCollider>().setTrigger(true);
    // The Ref turns false once the object is destroyed, which a raw pointer could not report.
    engine::Ref<engine::GameObject> shell = &child;
    trigger("Exit", {24, 1, 50}, {1, 4, 8}).addComponent<game::CarInstExit>();
    // Half a second at 15 units per second carries the vehicle from x 20 to 27.5, right through
    // the trigger at x 24.
    frames(30);
    EXPECT_FALSE(shell) << "the child tagged \"Car\" goes";
    EXPECT_NE(scene().find("Placed"), nullptr) << "its vehicle stays";
}

// The two flags belong to different states: its own flag moves the machine in Prepare, the wake
// object's flag moves it in Playing. Each is also tried in the other's state, and both together in
// Died, where nothing may move.
TEST_F(Traffic, TheRoadsideMachineMovesOnlyWhenWokenInPlayingOrFlaggedInPrepare) {
    const struct {
        bool ownFlag, woken;
        State state;
        bool moves;
    } table[] = {{false, false, State::Prepare, false}, {true, false, State::Prepare, true}, {true, false, State::Playing, false},
                 {false, true, State::Playing, true}, {false, true, State::Prepare, false}, {true, true, State::Died, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.ownFlag) + std::to_string(row.woken) + std::to_string(static_cast<int>(row.state)));
        openLevel(1);
        engine::GameObject& wake = scene().createObject("Wake");
        // The flag on the wake object is set directly, so the test does not depend on something
        // touching it.
        wake.addComponent<game::EnvCarCollider>().isAct = row.woken;
        engine::GameObject& machine = scene().createObject("Excavator");
        machine.transform().setPosition({20, 0, 20});
        // The Animator sits on a child, so the machine has to find it below itself. Its "isExc"
        // must agree with the movement in each row.
        auto& arm = scene().createObject("Arm", &machine.transform()).addComponent<engine::Animator>();
        auto& e = machine.addComponent<game::EnvExcavator>();
        e.direction = 3;
        e.isAct = row.ownFlag;
        e.ColliderEx = &wake;
        player().playerstate = row.state;
        frames(6);
        EXPECT_NEAR(machine.transform().position().z - 20, row.moves ? 1.5f : 0.0f, 1e-4f);
        EXPECT_EQ(arm.getBool("isExc"), row.moves);
    }
}

TEST_F(Traffic, TheHornHonksEachTimeTheCompanionEntersIt) {
    openLevel(1);
    trigger("Horn", {0, 1, 30}, {8, 4, 2}).addComponent<game::CarHorn>();
    engine::GameObject& box = scene().createObject("Companion");
    box.setTag("FollowBox");
    box.addComponent<engine::BoxCollider>();
    box.addComponent<engine::Rigidbody>().setKinematic(true);
    // Two rounds of entering and leaving show that the horn re-arms. The trigger is 2 deep around
    // z 30, so z 60 is well outside it.
    for (int pass = 0; pass < 2; ++pass) {
        box.transform().setPosition({0, 1, 30});
        frames(2);
        box.transform().setPosition({0, 1, 60});
        frames(2);
    }
    moveTruck({0, 0.5f, 30});  // the truck itself does not honk
    frames(2);
    // Still two after the truck has stood in the trigger, so a third entry by an object that is
    // not the companion made no sound.
    ASSERT_EQ(sound.count("car_horn"), 2);
    EXPECT_FLOAT_EQ(sound.shots.back().volume, 0.7f);
}
