// The truck touching a pedestrian or a deadly vehicle: the run ends, the
// crash sounds, the ragdoll collapses or the vehicle is knocked away, the
// cargo tumbles off only from a full mount, and nothing happens after the finish.
#include "HazardFixture.h"
#include "camera/Camera.h"
#include "camera/VirtualCamera.h"
#include "core/CrashCause.h"
#include "hazards/Crash.h"
#include "particles/ParticleSystem.h"

using namespace testing_support;
using engine::Rigidbody;

namespace {

// Each test lays its hazard clear of the truck, runs a frame, then teleports the truck onto it, so
// the contact arises in the frame that follows. The accessors look objects up by the names that
// the lay functions give, so a hazard must be laid before its accessor is used.
class Hits : public HazardTest {
public:
    engine::GameObject& walker() { return object("Crossing/P0"); }
    Rigidbody& torso() { return *object("Crossing/P0/Body/Torso").getComponent<Rigidbody>(); }
    engine::GameObject& car() { return object("Car"); }

    // At z 40 the crossing puts pedestrian 0 at (3, 0, 40) and the approach trigger at z 20. The
    // truck later jumps straight to z 40, so it never touches that trigger and the pedestrians are
    // still standing when it arrives.
    void layCrossing() { place("TestCrossing", {0, 0, 40}, "Crossing"); }
    void layCar() { place("CarA", {0, 0, 10}, "Car"); }
    // Drives the truck onto pedestrian 0 (at x 3 of the crossing, the next one at 4) or onto the car.
    void hitWalker() { moveTruck({2.4f, 0.5f, 40}); }
    void hitCar() { moveTruck({0, 0.5f, 10}); }

    // Frames from now until `rb` turns kinematic.
    int framesUntilFrozen(Rigidbody& rb) {
        // The limit of 400 lies above the 300 frames the tests expect. A body that never freezes
        // gives -1 and a failed comparison, not an endless loop.
        return framesUntil([&] { return rb.isKinematic(); }, 400);
    }
};

}  // namespace

// Pedestrian 0 is the one hit and pedestrian 1 is the witness: the first must go limp, while the
// second shows what a hit does to the rest of the group.
TEST_F(Hits, APedestrianHitEndsTheRunAndCollapsesItsRagdoll) {
    openLevel(1);
    layCrossing();
    frames(1);
    // The template neither makes the torso kinematic nor disables its box, so these two checks
    // establish the animated state that the hit must reverse.
    ASSERT_TRUE(torso().isKinematic()) << "animated until the hit";
    ASSERT_FALSE(object("Crossing/P0/Body/Torso").getComponent<engine::BoxCollider>()->enabled());
    // The approach trigger was not crossed, so pedestrian 1 is set walking by hand. Without this,
    // the later checks on its walk animation and its action flag would not show a change in one
    // and none in the other.
    on<game::Human>("Crossing/P1").isAction = true;
    object("Crossing/P1/Body").getComponent<engine::Animator>()->setBool("isWalk", true);
    // The truck is 2 wide, so at x 2.4 it covers 1.4 to 3.4. Pedestrian 0's trigger spans 2.7 to
    // 3.3 and is touched; pedestrian 1's begins at 3.7 and is not.
    hitWalker();
    frames(1);
    EXPECT_EQ(player().playerstate, State::Died);
    ASSERT_EQ(sound.count("crash"), 1);
    EXPECT_FLOAT_EQ(sound.shots.back().volume, 0.5f);
    EXPECT_FALSE(on<game::Human>("Crossing/P0").isAction);
    EXPECT_FALSE(object("Crossing/P0/Body").getComponent<engine::Animator>()->enabled());
    EXPECT_FALSE(torso().isKinematic());
    EXPECT_TRUE(object("Crossing/P0/Body/Torso").getComponent<engine::BoxCollider>()->enabled());
    // The root body is kinematic in the template too, so the hit has to release it as well as the
    // ragdoll parts.
    EXPECT_FALSE(walker().getComponent<Rigidbody>()->isKinematic());
    // An impulse of 15 on a mass of 3 is worth 5 units per second. The bound of 3 leaves room for
    // what gravity and the joint take away within the frame.
    EXPECT_GT(torso().velocity().y, 3) << "flung up and to the right by 15 on a part of 3";
    EXPECT_GT(torso().velocity().x, 3);
    EXPECT_FALSE(object("Crossing/P1/Body").getComponent<engine::Animator>()->getBool("isWalk")) << "every walk stops";
    EXPECT_TRUE(on<game::Human>("Crossing/P1").isAction) << "but the others keep moving";

    // The body folds under the impulses and falls, its head held to the torso by the joint.
    const float standing = torso().transform().position().y;
    // Two seconds at 60 fps give the parts time to come down, so the height is compared after the
    // upward fling is spent.
    frames(120);
    engine::Transform& head = object("Crossing/P0/Body/Head").transform();
    // The torso's box is 0.8 high, so its top is 0.4 above its centre, at 1.1 + 0.4 = 1.5. The
    // head's anchor lies at 1.7 - 0.2 = 1.5, the same point at rest. The distance between the two
    // is therefore the joint's error, and 0.15 is the drift allowed.
    const glm::vec3 neck = torso().transform().transformPoint({0, 0.4f, 0});
    EXPECT_LT(glm::distance(head.transformPoint({0, -0.2f, 0}), neck), 0.15f);
    EXPECT_LT(torso().transform().position().y, standing - 0.3f);
}

// The counts 0, 2 and 3 cover an empty mount and both sides of the threshold: two pieces must stay
// put and three must spill.
TEST_F(Hits, APedestrianHitSpillsTheCargoOnlyFromAMountWithMoreThanTwoPieces) {
    for (int pieces : {0, 2, 3}) {
        SCOPED_TRACE(pieces);
        openLevel(1);
        layCrossing();
        const auto cargo = loadCargo(pieces);
        frames(1);
        // The pieces can only keep a speed if the truck has one when it is hit. With a ride at 12,
        // the check that z velocity exceeds 11 tells inherited motion from a plain drop.
        player().playerstate = State::Playing;
        follower().speed = 12;  // riding along +z: the hit comes in the next physics step, before the throttle
        hitWalker();
        frames(1);
        ASSERT_EQ(player().playerstate, State::Died);
        for (engine::GameObject* piece : cargo) {
            auto* rb = piece->getComponent<Rigidbody>();
            if (pieces <= 2) {
                // The piece template has no Rigidbody, so a null here means the spill never
                // reached this piece.
                EXPECT_EQ(rb, nullptr);
                EXPECT_TRUE(piece->getComponent<engine::BoxCollider>()->isTrigger());
                continue;
            }
            ASSERT_NE(rb, nullptr);
            // A mass of 100 with no constraints is particular to the pedestrian spill; the vehicle
            // spill below expects a mass of 10 and a frozen z axis.
            EXPECT_FLOAT_EQ(rb->mass(), 100);
            EXPECT_FALSE(rb->isKinematic());
            EXPECT_EQ(rb->constraints(), 0);
            EXPECT_FALSE(piece->getComponent<engine::BoxCollider>()->isTrigger());
            EXPECT_GT(rb->velocity().z, 11) << "it keeps the speed it rode at, so it tumbles off as the truck halts";
        }
        // Each piece freezes where it fell 5 s after the hit: 300 frames at 60 fps.
        if (pieces > 2) {
            // Counting starts after the frame of the hit, so 5 s × 60 fps gives exactly 300. The
            // comparison is exact, so a change of even one frame in the delay fails here.
            EXPECT_EQ(framesUntilFrozen(*cargo[0]->getComponent<Rigidbody>()), 300);
        }
    }
}

// The mount decides which of two outcomes follows: with no cargo the vehicle itself is thrown,
// with three pieces the cargo spills and the vehicle stays kinematic. The run ends and the vehicle
// stops in both.
TEST_F(Hits, AVehicleHitKnocksTheVehicleAwayOrSpillsAFullMount) {
    for (int pieces : {0, 3}) {
        SCOPED_TRACE(pieces);
        openLevel(1);
        layCar();
        const auto cargo = loadCargo(pieces);
        frames(1);
        hitCar();
        frames(1);
        EXPECT_EQ(player().playerstate, State::Died);
        ASSERT_EQ(sound.count("crash"), 1);
        EXPECT_FLOAT_EQ(sound.shots.back().volume, 0.7f);
        EXPECT_FALSE(car().getComponent<game::EnvCar>()->isAct) << "the vehicle stops for good";
        EXPECT_FALSE(car().getComponent<engine::BoxCollider>()->isTrigger()) << "and turns solid";
        Rigidbody& body = *car().getComponent<Rigidbody>();
        if (pieces == 0) {
            // The template starts the vehicle kinematic and without gravity, so both settings must
            // flip before an impulse can throw it.
            EXPECT_FALSE(body.isKinematic());
            EXPECT_TRUE(body.useGravity());
            EXPECT_GT(body.velocity().y, 2.5f) << "thrown up by 3 on a mass of 1";
            EXPECT_TRUE(truck().getComponent<Rigidbody>()->isKinematic()) << "the truck is not pushed";
        } else {
            EXPECT_TRUE(body.isKinematic()) << "the spill branch leaves the vehicle where it is";
            for (engine::GameObject* piece : cargo) {
                auto* rb = piece->getComponent<Rigidbody>();
                ASSERT_NE(rb, nullptr);
                EXPECT_FLOAT_EQ(rb->mass(), 10);
                EXPECT_EQ(rb->constraints(), engine::RigidbodyConstraints::FreezePositionZ);
                EXPECT_FALSE(piece->getComponent<engine::BoxCollider>()->isTrigger());
            }
            // The last piece is timed here and the first one in the pedestrian test; both must
            // freeze after the same 300 frames.
            EXPECT_EQ(framesUntilFrozen(*cargo[2]->getComponent<Rigidbody>()), 300);
        }
        // The recorded shots outlive openLevel, so without this the second pass would count two
        // crashes where it asserts one.
        sound.shots.clear();
    }
}

// Both hazards are tried against both ended states. Three pieces make a mount that would spill on
// a live hit, so untouched cargo is evidence that the state was heeded.
TEST_F(Hits, AHitAfterTheFinishKnocksNothingAndSpillsNothing) {
    for (const bool byCar : {false, true})
        for (const State ended : {State::Finish, State::Final}) {
            SCOPED_TRACE(std::to_string(byCar) + " " + std::to_string(static_cast<int>(ended)));
            openLevel(1);
            byCar ? layCar() : layCrossing();
            const auto cargo = loadCargo(3);
            frames(1);
            // The state is forced after the first frame, so the hazard has already started up as
            // usual, and before the truck moves, so the contact finds the run ended.
            player().playerstate = ended;
            byCar ? hitCar() : hitWalker();
            frames(1);
            EXPECT_EQ(player().playerstate, ended);
            EXPECT_EQ(sound.count("crash"), 0);
            for (engine::GameObject* piece : cargo) EXPECT_EQ(piece->getComponent<Rigidbody>(), nullptr);
            if (byCar) {
                EXPECT_TRUE(car().getComponent<game::EnvCar>()->isAct);
                EXPECT_TRUE(car().getComponent<Rigidbody>()->isKinematic());
            } else {
                EXPECT_TRUE(torso().isKinematic());
            }
        }
}

// Each kind of hit records how the run ended, for the game-over card, and the
// impact lands: a burst on the truck's body where the hazard met it, and a
// short shake of the camera.
TEST_F(Hits, EachHazardRecordsHowTheRunEndedAndTheImpactLands) {
    // The train carries the tag "Car", just as the vehicle template does, yet the table expects a
    // different cause for it. The cause therefore cannot be told from the tag alone.
    assets.write("prefabs/TestTrain.json", R"({"tag": "Car", "components": [{"type": "Train"}, {"type": "Obstacle"},
      {"type": "BoxCollider", "isTrigger": true, "center": [0, 1.5, 0], "size": [12, 3, 3]},
      {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]})");
    const struct {
        const char* hazard;
        game::CrashCause cause;
        const char* line;
    } table[] = {{"pedestrian", game::CrashCause::Pedestrian, "You hit a pedestrian"},
                 {"car", game::CrashCause::Car, "You hit a car"},
                 {"train", game::CrashCause::Train, "The train hit you"}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.hazard);
        openLevel(1);
        engine::GameObject& impact = scene().createObject("Impact", &truck().transform());
        auto& burst = impact.addComponent<engine::ParticleSystem>();
        // With no play on awake, no loop and a rate of zero, particles can come only from a burst
        // that something sets off. A count above zero then means the impact played it.
        burst.main().playOnAwake = false;
        burst.main().loop = false;
        burst.emission.burstCount = 10;
        burst.emission.rateOverTime = 0;
        impact.addComponent<game::CrashImpact>().burst = &burst;
        engine::GameObject& cam = scene().createObject("Brain");
        cam.addComponent<engine::Camera>();
        auto& brain = cam.addComponent<engine::CameraBrain>();
        const std::string kind = row.hazard;
        if (kind == "pedestrian") layCrossing();
        if (kind == "car") layCar();
        if (kind == "train") place("TestTrain", {0, 0, 25}, "Train");
        frames(1);
        // Each row opens its own level, so None before the hit also shows that the cause from the
        // previous row has not carried over.
        EXPECT_EQ(game::crashCause(scene()), game::CrashCause::None);
        if (kind == "pedestrian") hitWalker();
        if (kind == "car") hitCar();
        if (kind == "train") moveTruck({0, 0.5f, 25});
        frames(1);
        ASSERT_EQ(player().playerstate, State::Died);
        EXPECT_EQ(game::crashCause(scene()), row.cause);
        EXPECT_STREQ(game::crashCauseText(game::crashCause(scene())), row.line);
        EXPECT_GT(burst.particleCount(), 0u) << "the impact bursts";
        // On the truck's body (its box of 2 x 1 x 4 at y 0.5), on the side facing the hazard.
        const glm::vec3 at = truck().transform().inverseTransformPoint(impact.transform().position());
        // The point is taken into the truck's local space, where the box is centred on the origin
        // with half sizes 1, 0.5 and 2. The added 1e-4 accepts a point lying on a face despite
        // rounding.
        EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(at), glm::vec3(1, 0.5f, 2) + 1e-4f))) << at.x << ", " << at.y << ", " << at.z;
        EXPECT_TRUE(brain.isShaking());
        run(1.0);
        EXPECT_FALSE(brain.isShaking()) << "the shake is short";
        sound.shots.clear();
    }
}
