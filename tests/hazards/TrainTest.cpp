// Railway crossings: the bell for the companion, the start trigger that sets
// the train off along world X and lights both signs, and the train's trip.
#include "HazardFixture.h"
#include "hazards/CrossingGate.h"

using namespace testing_support;

namespace {

// Tests build crossings from bare objects here, not from a template, so that the train, the
// trigger and the lamps can each be inspected directly.
class Trains : public HazardTest {
public:
    // Plain pointers to objects created in the current scene, so a Crossing is of use only within
    // the level it was laid in.
    struct Crossing {
        engine::GameObject* train;
        engine::Animator* signs[2];
        engine::GameObject* point;
    };
    // A train standing at x = 40, z = `z`, heading for x = `target`, and its start trigger on the road.
    Crossing lay(float z, float target, const std::string& tag) {
        Crossing c{};
        c.train = &scene().createObject("Train" + tag);
        c.train->transform().setPosition({40, 0, z});
        // For a train, direction is the world x it heads for, not an axis code as for the
        // vehicles.
        c.train->addComponent<game::Train>().direction = target;
        auto& point = scene().createObject("Point" + tag);
        // The start trigger lies 15 units before the track: a train at z 40 has it at z 25, and
        // one at z 140 at z 125. Tests drive the truck to those positions.
        point.transform().setPosition({0, 1, z - 15});
        auto& box = point.addComponent<engine::BoxCollider>();
        box.setSize({8, 4, 1});
        box.setTrigger(true);
        auto& tp = point.addComponent<game::TrainPoint>();
        tp.Train = c.train;
        for (int i = 0; i < 2; ++i) {
            auto& sign = scene().createObject("Sign" + tag + std::to_string(i));
            // The Animator goes on a child while the list below receives the sign itself, so
            // lighting a sign means finding the lamp beneath it.
            c.signs[i] = &scene().createObject("Lamp", &sign.transform()).addComponent<engine::Animator>();
            tp.RRSigns.emplace_back(&sign);
        }
        c.point = &point;
        return c;
    }
    engine::GameObject& tagged(const std::string& name, const std::string& tag) {
        engine::GameObject& o = scene().createObject(name);
        o.setTag(tag);
        o.addComponent<engine::BoxCollider>();
        o.addComponent<engine::Rigidbody>().setKinematic(true);
        // Parked at z -100, away from the triggers laid here, so the object enters one only when a
        // test moves it.
        o.transform().setPosition({0, 1, -100});
        return o;
    }
    // True only with both lamps on, so expecting false does not prove that both are dark.
    static bool lit(const Crossing& c) { return c.signs[0]->getBool("isLight") && c.signs[1]->getBool("isLight"); }
};

}  // namespace

// The ten idle frames show that nothing starts by itself. After that, a single frame with the
// truck in the trigger must set the train off and light the signs.
TEST_F(Trains, TheTruckAtTheStartTriggerSetsTheTrainOffAlongXAndLightsBothSignsInOneFrame) {
    openLevel(1);
    Crossing c = lay(40, -60, "A");
    frames(10);
    EXPECT_FALSE(c.train->getComponent<game::Train>()->isAct);
    EXPECT_FLOAT_EQ(c.train->transform().position().x, 40) << "waiting";
    moveTruck({0, 0.5f, 25});
    frames(1);
    EXPECT_TRUE(c.train->getComponent<game::Train>()->isAct);
    EXPECT_TRUE(lit(c));
    float x = c.train->transform().position().x;
    for (int i = 0; i < 600; ++i) {
        frames(1);
        const glm::vec3 p = c.train->transform().position();
        // The strict comparison demands progress in each of the 600 frames, and the bound below it
        // forbids overshooting -60. Together they rule out stalling, turning back and running past
        // the target.
        ASSERT_LT(p.x, x) << "frame " << i << ": always heading for its target";
        ASSERT_GE(p.x, -60.0f);
        ASSERT_FLOAT_EQ(p.y, 0);
        ASSERT_FLOAT_EQ(p.z, 40);
        x = p.x;
    }
    player().playerstate = State::Died;  // the train does not look at the run
    // An eased approach slows as it nears the target, so the end gets a generous 40 s and a
    // tolerance of 0.05, not an exact match.
    run(40);
    EXPECT_NEAR(c.train->transform().position().x, -60, 0.05f) << "it eases in onto its target";
}

TEST_F(Trains, ASecondEntryChangesNothing) {
    // Two identical crossings: the truck enters the first once; a second "Truck" enters the other twice.
    openLevel(1);
    // Both trains start at x 40 and head for -60, so their x positions can be compared directly
    // although the tracks are 100 units apart in z.
    Crossing once = lay(40, -60, "A");
    Crossing twice = lay(140, -60, "B");
    engine::GameObject& other = tagged("Other truck", "Truck");
    frames(2);
    // Both trucks are moved before the same frame, so the two trains start together and the first
    // serves as the reference for the second.
    moveTruck({0, 0.5f, 25});
    other.transform().setPosition({0, 1, 125});
    frames(3);
    // Back to z 100 is 25 units short of the trigger at 125, so the next move is a genuine second
    // entry.
    other.transform().setPosition({0, 1, 100});
    frames(3);
    other.transform().setPosition({0, 1, 125});
    for (int i = 0; i < 300; ++i) {
        frames(1);
        // Compared frame by frame, not just at the end: a train restarted by the second entry
        // might still arrive at the same place, but would differ on the way.
        ASSERT_FLOAT_EQ(once.train->transform().position().x, twice.train->transform().position().x) << "frame " << i;
    }
    EXPECT_TRUE(lit(twice));
}

TEST_F(Trains, ATrainFlaggedInTheEditorLeavesAtTheFirstFrameAndOneAtItsTargetStays) {
    openLevel(1);
    Crossing leaving = lay(40, -60, "A");
    // This target equals the train's starting x, so the distance to go is zero and an active train
    // must hold still.
    Crossing there = lay(140, 40, "B");
    // The flags are set directly and the truck stays away, which is why the signs are expected to
    // remain dark.
    leaving.train->getComponent<game::Train>()->isAct = true;
    there.train->getComponent<game::Train>()->isAct = true;
    frames(2);
    EXPECT_LT(leaving.train->transform().position().x, 40);
    EXPECT_FALSE(lit(leaving)) << "the signs wait for the truck";
    frames(120);
    EXPECT_FLOAT_EQ(there.train->transform().position().x, 40);
}

TEST_F(Trains, TheBellRingsEachTimeTheCompanionEntersTheWarning) {
    openLevel(1);
    engine::GameObject& alert = scene().createObject("Alert");
    alert.transform().setPosition({0, 1, 30});
    auto& box = alert.addComponent<engine::BoxCollider>();
    box.setSize({8, 4, 2});
    box.setTrigger(true);
    alert.addComponent<game::TrainAlert>();
    engine::GameObject& companion = tagged("Companion", "FollowBox");
    // The companion enters twice with a retreat to z -100 between, so the bell has to ring per
    // entry and not once for good. The truck's visit afterwards must leave the count at two.
    for (int pass = 0; pass < 2; ++pass) {
        companion.transform().setPosition({0, 1, 30});
        frames(2);
        companion.transform().setPosition({0, 1, -100});
        frames(2);
    }
    moveTruck({0, 0.5f, 30});
    frames(2);
    ASSERT_EQ(sound.count("train_bell"), 2);
    EXPECT_FLOAT_EQ(sound.shots.back().volume, 0.7f);
}

namespace {

// A crossing at z = 40 with its start trigger and, 30 units before it, the warning trigger and its
// gate: two barrier arms reaching across the road from either side, raised at rest.
class Gates : public Trains {
public:
    // Holds the arms' own transforms, not the pivots, because a pivot turns in place and the swing
    // shows only in where its arm goes.
    struct Gate {
        Crossing crossing;
        game::CrossingGate* gate;
        engine::Transform* arms[2];
    };
    Gate layGate(float target) {
        Gate g{lay(40, target, "A"), nullptr, {}};
        g.crossing.train->addComponent<engine::BoxCollider>().setSize({20, 3, 3});  // its deadly box, 20 long
        auto& crossing = scene().createObject("Crossing");
        crossing.transform().setPosition({0, 0, 40});
        auto& alert = scene().createObject("Alert", &crossing.transform());
        // Local z 10 under a crossing at z 40 is world z 50, the spot where the tests put the
        // companion.
        alert.transform().setLocalPosition({0, 1, 10});
        auto& box = alert.addComponent<engine::BoxCollider>();
        box.setSize({8, 4, 1});
        box.setTrigger(true);
        auto& gate = alert.addComponent<game::CrossingGate>();
        gate.train = g.crossing.train;
        // The gate gets the same signs as the start trigger, so lit() reports the lamps whichever
        // of the two switched them on.
        for (const auto& s : g.crossing.point->getComponent<game::TrainPoint>()->RRSigns) gate.lamps.push_back(s);
        for (int i = 0; i < 2; ++i) {
            const float side = i ? -1.0f : 1.0f;  // the right arm reaches left, the left one right
            auto& pivot = scene().createObject("Barrier" + std::to_string(i), &crossing.transform());
            pivot.transform().setLocalPosition({5 * side, 1, -4 * side});
            // The arm's middle sits 2.5 from its pivot towards the road's centre. For the right
            // side, the pivot is at x 5 and the middle at x 2.5; the left side mirrors it.
            scene().createObject("Arm", &pivot.transform()).transform().setLocalPosition({-2.5f * side, 0, 0});
            gate.barriers.emplace_back(&pivot.transform());
            // The arm created just above is the pivot's first child, hence index 0.
            g.arms[i] = pivot.transform().child(0);
        }
        g.gate = &gate;
        return g;
    }
    // How far above its pivot each arm's middle stands: 2.5 raised straight up, 0 across the road.
    static float rise(const Gate& g, int i) { return g.arms[i]->position().y - g.arms[i]->parent()->position().y; }
};

}  // namespace

// Two frame rates check that the swing is measured in seconds: a second and a half is 90 frames at
// 60 fps and 45 at 30 fps.
TEST_F(Gates, TheCompanionAtTheWarningLowersTheBarriersInASecondAndAHalfAndLightsTheLamps) {
    for (const float fps : {60.0f, 30.0f}) {
        SCOPED_TRACE(fps);
        openLevel(1);
        Gate g = layGate(-60);
        frames(2, 1 / fps);
        for (int i = 0; i < 2; ++i) EXPECT_GT(rise(g, i), 2.4f) << "arm " << i << " rests raised";
        EXPECT_FALSE(lit(g.crossing));
        engine::GameObject& companion = tagged("Companion", "FollowBox");
        companion.transform().setPosition({0, 1, 50});
        // framesUntil gives -1 when the gate has not reacted within 5 frames, so a result above 0
        // means it did. The swing is counted from that frame.
        ASSERT_GT(framesUntil([&] { return g.gate->lowered(); }, 5, 1 / fps), 0);
        EXPECT_TRUE(lit(g.crossing)) << "the lamps flash from the warning, before the train starts";
        const int swing = static_cast<int>(std::round(game::CrossingGate::kSwingSeconds * fps));
        // Stopping one frame short and then taking the last one fixes the duration from both
        // sides, neither faster nor slower. The closing value must be exactly 1.
        frames(swing - 1, 1 / fps);
        EXPECT_LT(g.gate->closed(), 1) << "a frame short of the swing";
        frames(1, 1 / fps);
        EXPECT_EQ(g.gate->closed(), 1);
        for (int i = 0; i < 2; ++i) EXPECT_NEAR(rise(g, i), 0, 1e-4f) << "arm " << i << " lies across the road";
        EXPECT_FALSE(g.crossing.train->getComponent<game::Train>()->isAct) << "the gate does not start the train";
    }
}

// The train heads towards -x, so its tail is at centre + 10. The road ends at x -6, which means
// the barriers may rise only once the centre is beyond -16.
TEST_F(Gates, TheBarriersStayDownUntilTheTrainsWholeLengthHasPassedTheRoad) {
    openLevel(1);
    Gate g = layGate(-60);  // the train comes from x = 40 and heads for x = -60
    tagged("Companion", "FollowBox").transform().setPosition({0, 1, 50});
    // Two seconds cover the swing of a second and a half, so the barriers are fully down before
    // the train is started.
    frames(120);
    ASSERT_EQ(g.gate->closed(), 1);
    moveTruck({0, 0.5f, 25});  // the start trigger: the train sets off
    bool raisedEarly = false;
    // Watches for the first frame in which the barriers begin to rise, for at most 1200 frames or
    // 20 s. If they never do, the loop still ends and the assertion after it fails.
    for (int i = 0; i < 60 * 20 && g.gate->closed() == 1; ++i) {
        frames(1);
        // Its box reaches 10 either side of its centre; the road is 6 either side of x = 0.
        raisedEarly = raisedEarly || (g.gate->closed() < 1 && g.crossing.train->transform().position().x + 10 >= -6);
    }
    EXPECT_FALSE(raisedEarly);
    ASSERT_LT(g.gate->closed(), 1) << "the train went by";
    EXPECT_LT(g.crossing.train->transform().position().x + 10, -6);
    // The full swing is 90 frames at this rate; 91 leaves one to spare, so the arms are certain to
    // have finished rising when closed() is compared with 0.
    frames(91);
    EXPECT_EQ(g.gate->closed(), 0);
    for (int i = 0; i < 2; ++i) EXPECT_GT(rise(g, i), 2.4f) << "arm " << i << " up again";
    EXPECT_FALSE(g.gate->lowered());
}
