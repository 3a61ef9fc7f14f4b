// Crosswalks: pedestrians set walking to the frame after the truck reaches
// the approach, keys reset at load and at the exit, the far side.
#include "HazardFixture.h"

using namespace testing_support;
using game::CrossWalkBase;
using game::Human;

namespace {

class CrossWalks : public HazardTest {
public:
    // A crosswalk across the road 40 units ahead of the truck.
    CrossWalkBase& lay(const std::string& prefab = "TestCrossing") {
        crossing = &place(prefab, {0, 0, 40}, "Crossing");
        return *crossing->getComponent<CrossWalkBase>();
    }
    // Slots run from 0 to 3 and are found as the children "P0" to "P3". Slot i goes with key i +
    // 1. Call lay() first, since crossing is null until then.
    Human& pedestrian(int i) {
        std::string name = "P";
        name += std::to_string(i);
        return *crossing->transform().find(name)->gameObject().getComponent<Human>();
    }
    engine::GameObject& person(int i) { return pedestrian(i).gameObject(); }
    // The entry at index 0 is a filler, so that n matches the number in the key. TestCrossing uses
    // keys 1 to 4 and TestCrossing2 uses 5 to 8.
    static const std::string& keyName(int n) {
        static const std::string names[] = {"", "isAct01", "isAct02", "isAct03", "isAct04", "isAct05", "isAct06", "isAct07", "isAct08"};
        return names[n];
    }
    int key(int n) { return store().getInt(keyName(n)); }
    void setKey(int n, int v) { store().setInt(keyName(n), v); }

    // Not owned: it points into the loaded level, so a test that opens another level has to lay a
    // crosswalk again.
    engine::GameObject* crossing = nullptr;
};

}  // namespace

// The delays are fixed in seconds, so the frame counts scale with the rate: 1.2 s is 72 frames at
// 60 fps and 36 at 30 fps.
TEST_F(CrossWalks, PedestriansStartOneAfterAnotherToTheFrameAndTakeTheirKeys) {
    const struct {
        float fps;
        int starts[4];  // frames after the approach frame: 1.0, 1.2, 1.6 and 1.8 s
    } table[] = {{60, {60, 72, 96, 108}}, {30, {30, 36, 48, 54}}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.fps);
        const float dt = 1.0f / row.fps;
        openLevel(1);
        CrossWalkBase& walk = lay();
        frames(1, dt);
        moveTruck({0, 0.5f, 20});
        ASSERT_EQ(framesUntil([&] { return walk.armed(); }, 3, dt), 1) << "the approach reports the truck in its frame";
        int started[4] = {-1, -1, -1, -1};
        // The 120 frames reach past the latest start, frame 108. A slot that never starts keeps
        // its -1 and fails the comparison after the loop.
        for (int n = 1; n <= 120 && started[3] < 0; ++n) {
            frames(1, dt);
            for (int i = 0; i < 4; ++i)
                if (started[i] < 0 && pedestrian(i).isAction) {
                    // Only the first frame of walking is noted, and the key is checked in that
                    // same frame, so a key taken a frame late would fail.
                    started[i] = n;
                    EXPECT_EQ(key(i + 1), 1) << "slot " << i;
                }
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(started[i], row.starts[i]) << "slot " << i;
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(key(i), 1);
        EXPECT_EQ(store().getInt("isAct05"), 0) << "a CrossWalk keeps to its own keys";
    }
}

TEST_F(CrossWalks, WalkAtThreeUnitsASecondAlongTheParentsNegativeXAndLeaveAtTheFarSide) {
    openLevel(1);
    lay();
    frames(1);
    moveTruck({0, 0.5f, 20});
    ASSERT_GT(framesUntil([&] { return pedestrian(0).isAction; }, 120), 0);
    const glm::vec3 from = person(0).transform().position();
    // At the default step 30 frames last half a second, so 3 units a second give the 1.5 units
    // expected below.
    frames(30);
    const glm::vec3 to = person(0).transform().position();
    EXPECT_NEAR(from.x - to.x, 1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(from.z, to.z);
    // The far side at x = -6 takes each one off the road; their steps then leave the keys alone.
    ASSERT_GT(framesUntil([&] { return !person(3).activeSelf(); }, 600), 0);
    // Slot 3 sets off last, so once it has left the road the three before it must be gone as well.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(person(i).activeSelf());
    // With the keys back at 0, a pedestrian still writing its key would show up as a 1 within the
    // next ten frames.
    for (int i = 1; i <= 4; ++i) setKey(i, 0);
    frames(10);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(key(i), 0) << "a step of a pedestrian who has crossed writes nothing";
}

TEST_F(CrossWalks, AKeyLeftAtOneByAnEarlierRunIsResetWhenTheLevelLoads) {
    const struct {
        const char* prefab;
        int first;  // the controller's first key
    } table[] = {{"TestCrossing", 1}, {"TestCrossing2", 5}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.prefab);
        openLevel(1);
        // Both groups start at 1, so the test sees the controller's own four keys reset and also
        // the other four left alone.
        for (int n = 1; n <= 8; ++n) setKey(n, 1);
        lay(row.prefab);
        frames(1);
        for (int n = 1; n <= 8; ++n) {
            // A first key of 1 owns 1 to 4, and a first key of 5 owns 5 to 8.
            const bool own = n >= row.first && n < row.first + 4;
            EXPECT_EQ(key(n), own ? 0 : 1) << "isAct0" << n;
        }
    }
}

TEST_F(CrossWalks, TheExitFreesTheKeysAndStopsItsCrossWalksPedestrians) {
    openLevel(1);
    lay();
    frames(1);
    for (int i = 0; i < 4; ++i) pedestrian(i).isAction = true;  // walking, the crosswalk not armed
    for (int n = 1; n <= 8; ++n) setKey(n, 1);
    // The crosswalk lies at z = 40, so 55 is past it at the exit. The truck jumps there without
    // stopping at the approach at 20, which would arm the crosswalk and set the pedestrians
    // walking again.
    moveTruck({0, 0.5f, 55});
    frames(1);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(pedestrian(i).isAction) << i;
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(key(n), 0);
    for (int n = 5; n <= 8; ++n) EXPECT_EQ(key(n), 1) << "the exit never frees a CrossWalk2's keys";
}

TEST_F(CrossWalks, AfterTheExitTheArmedCrossWalkSetsThoseStillOnTheRoadWalkingAgain) {
    openLevel(1);
    CrossWalkBase& walk = lay();
    frames(1);
    moveTruck({0, 0.5f, 20});
    // When slot 3 starts at 1.8 s, slot 0 has walked for 0.8 s, about 2.4 units, and is still on
    // the road.
    ASSERT_GT(framesUntil([&] { return pedestrian(3).isAction; }, 200), 0);
    ASSERT_TRUE(walk.armed());
    moveTruck({0, 0.5f, 55});
    // The test above shows the exit stopping pedestrians within one frame; after the second, the
    // armed crosswalk must have them walking with their keys taken again.
    frames(2);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pedestrian(i).isAction) << i;
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(key(n), 1);
}

TEST_F(CrossWalks, AnExitPointingAtACrossWalk2FreesTheKeysAndLeavesItsPedestriansWalking) {
    openLevel(1);
    lay("TestCrossing2");
    frames(1);
    for (int i = 0; i < 4; ++i) pedestrian(i).isAction = true;
    // This key is not one of a CrossWalk2's own, so finding it at 0 afterwards shows that the exit
    // cleared it.
    store().setInt("isAct01", 1);
    moveTruck({0, 0.5f, 55});
    frames(1);
    EXPECT_EQ(key(1), 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pedestrian(i).isAction) << i;
}
