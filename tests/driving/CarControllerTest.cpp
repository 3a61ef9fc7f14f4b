// Hold to drive: the step cadence, the top speed, the clamps, the brake lamps,
// the brake sound's lock and the steering of the front wheels.
#include <algorithm>

#include "physics/WheelCollider.h"
#include "support/LevelFixture.h"

using namespace testing_support;

namespace {

// Fixture for pressing and releasing the screen in a playing level. The tests tell a step from
// outside, by how far car().breakForce moved during one frame, so stepFrame has to know both step
// sizes: 150 up while held, 350 down while braking.
class Throttle : public LevelTest {
protected:
    void drive() {
        openLevel(1);
        player().playerstate = State::Playing;
    }
    // One frame; true when a step of the drive level ran in it.
    bool stepFrame(float dt, int direction) {
        // The level may stand outside 0 to 5000 between frames and is brought back in before the
        // next step, so the starting value is clamped here too. After 34 steps from 0 the field
        // holds 5100; one more step then ends at 5000 + 150 = 5150, not at 5250.
        const float before = std::clamp(car().breakForce, 0.0f, 5000.0f);
        frames(1, dt);
        // A frame without a step leaves the level at the clamped value, so this gives false. Exact
        // comparison works because the levels here are whole numbers that a float holds without
        // rounding.
        return car().breakForce == before + (direction > 0 ? 150.0f : -350.0f);
    }
    engine::Color lamp(const char* name) { return on<engine::MeshRenderer>(std::string("Truck/") + name).color(); }
};

}  // namespace

// The two bands are the same share of the frames, about five in six: 48 to 50 of 60, and 24 to 26
// of 30. Halving the frame rate therefore halves the steps in a second, and a truck at 30 frames a
// second gains speed half as fast.
TEST_F(Throttle, StepsFollowTheFrameRateBecauseTheCounterWrapsModuloOneSecond) {
    const struct {
        int fps;
        int low, high;
    } table[] = {{60, 48, 50}, {30, 24, 26}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.fps);
        drive();
        const float dt = 1.0f / static_cast<float>(row.fps);
        down(kOnEmptyScreen);
        int steps = 0;
        for (int i = 0; i < row.fps; ++i) stepFrame(dt, +1);  // the first second starts the cadence
        for (int i = 0; i < row.fps; ++i) steps += stepFrame(dt, +1);
        EXPECT_GE(steps, row.low);
        EXPECT_LE(steps, row.high);
        // The finger is lifted, and a frame run to take the release in, before the next row opens
        // the level again and presses anew.
        up(kOnEmptyScreen);
        frames(1, dt);
    }
}

TEST_F(Throttle, FromAStandstillTopSpeedComes34StepsAfterTheFirstWithinTheFirstSecond) {
    drive();
    down(kOnEmptyScreen);
    // A frame writes the speed from the level the earlier steps left.
    int steps = 0, framesHeld = 0, stepsAtTop = -1;
    float speedBefore = 0;
    // The limit of 120 frames ends the loop if the top speed is not reached; stepsAtTop then stays
    // at -1 and the expectation below fails instead of the test hanging.
    while (stepsAtTop < 0 && framesHeld < 120) {
        // The count is taken before the frame, because a step in the frame that first shows the
        // top speed has not gone into that speed yet.
        const int before = steps;
        speedBefore = follower().speed;
        steps += stepFrame(1.0f / 60, +1);
        ++framesHeld;
        if (follower().speed >= 25) stepsAtTop = before;
    }
    // The speed is the level divided by 200: 33 steps give 4950 and 24.75, and the 34th gives
    // 5100, which is clamped to 5000 and so to 25.
    EXPECT_EQ(stepsAtTop, 34);
    EXPECT_FLOAT_EQ(speedBefore, 24.75f) << "33 steps";
    EXPECT_FLOAT_EQ(follower().speed, 25);
    EXPECT_LE(framesHeld, 60);

    up(kOnEmptyScreen);
    frames(1);
    int brakeSteps = 0, stepsAtRest = -1;
    for (int i = 0; i < 120 && stepsAtRest < 0; ++i) {
        const int before = brakeSteps;
        brakeSteps += stepFrame(1.0f / 60, -1);
        if (follower().speed <= 0) stepsAtRest = before;
    }
    // After 14 steps 100 is left of the 5000; the 15th takes the level to -250, which the next
    // frame clamps to 0 before it writes the speed.
    EXPECT_EQ(stepsAtRest, 15) << "5000 falls to 0 in 15 steps of 350";
}

TEST_F(Throttle, TheDriveLevelAndTheGaugeAreClampedOnTheNextPlayingFrame) {
    const struct {
        // Force and fill are put in by hand; speed and shown are what one playing frame makes of
        // them. 6000 becomes 5000 and a speed of 25, -100 becomes 0, and 2000 is within range and
        // gives 10.
        float force, speed, fill, shown;
    } table[] = {{6000, 25, 1.5f, 1}, {-100, 0, -0.2f, 0}, {2000, 10, 0.5f, 0.5f}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.force);
        openLevel(1);
        car().breakForce = row.force;
        store().setFloat("Fill", row.fill);
        frames(3);
        EXPECT_FLOAT_EQ(car().elapsed, 0) << "nothing runs outside Playing";
        EXPECT_FLOAT_EQ(store().getFloat("Fill"), row.fill);
        player().playerstate = State::Playing;
        frames(1);
        EXPECT_FLOAT_EQ(follower().speed, row.speed);
        EXPECT_FLOAT_EQ(store().getFloat("Fill"), row.shown);
    }
}

TEST_F(Throttle, BrakeLampsAreBlackWhileAcceleratingAndRedWhileBraking) {
    drive();
    down(kOnEmptyScreen);
    run(0.25);
    for (const char* l : {"LampL", "LampR"}) EXPECT_EQ(lamp(l), engine::Color(0, 0, 0, 1)) << l;
    EXPECT_NE(on<engine::MeshRenderer>("Truck/Body").color(), engine::Color(0, 0, 0, 1)) << "only tagged lamps change";
    up(kOnEmptyScreen);
    run(0.25);
    for (const char* l : {"LampL", "LampR"}) EXPECT_EQ(lamp(l), engine::Color(1, 0, 0, 1)) << l;
}

// The lamps are set when their colour changes, and found anew then: a lamp the
// truck gains while braking turns black with the others at the next press.
TEST_F(Throttle, ALampTheTruckGainsFollowsTheNextChangeOfColour) {
    drive();
    run(0.25);  // braking: red
    engine::GameObject& extra = scene().createObject("LampExtra", &object("Truck").transform());
    extra.setTag("breakeLamp");
    auto& renderer = extra.addComponent<engine::MeshRenderer>();
    // Blue is neither of the two lamp colours, so a write to this lamp by the controller would
    // show.
    renderer.setColor({0, 0, 1, 1});
    run(0.25);
    EXPECT_EQ(renderer.color(), engine::Color(0, 0, 1, 1)) << "still braking: the colour did not change";
    down(kOnEmptyScreen);
    run(0.25);
    for (const char* l : {"LampL", "LampR", "LampExtra"}) EXPECT_EQ(lamp(l), engine::Color(0, 0, 0, 1)) << l;
}

TEST_F(Throttle, TheBrakeSoundPlaysOnceASecondWhateverTheSoundSwitch) {
    drive();
    tap(kOnEmptyScreen);
    ASSERT_EQ(sound.count("brake_squeal"), 1);
    EXPECT_FLOAT_EQ(sound.shots.back().volume, 0.4f);
    EXPECT_EQ(store().getInt("breakeSound"), 1);
    run(0.4);
    // This second tap falls in the locked second. It must neither sound nor lengthen the lock,
    // which is why the lock is expected to clear by the first release's time.
    tap(kOnEmptyScreen);
    EXPECT_EQ(sound.count("brake_squeal"), 1) << "locked within the second";
    run(0.6);  // 59 frames after the release are still inside its second
    EXPECT_EQ(store().getInt("breakeSound"), 0) << "cleared a second after the first release";

    // The first tap was heard, so the sound was on and this call turns it off. The count of 1
    // below is still that first tap's, since the count runs through the whole test.
    on<game::SoundManager>("Flow").SoundOnOff();
    run(0.6);
    tap(kOnEmptyScreen);
    EXPECT_EQ(sound.count("brake_squeal"), 1) << "sound off";
    EXPECT_EQ(store().getInt("breakeSound"), 1) << "the lock is set all the same";
    run(1.0);
    EXPECT_EQ(store().getInt("breakeSound"), 0);
}

TEST_F(Throttle, TheFingersSidewaysMotionSteersTheFrontWheels) {
    drive();
    down({500, 700});
    frames(1);
    move({540, 700});
    frames(1);
    EXPECT_FLOAT_EQ(car().currentSteerAngle, 15) << "40 pixels clamp to 15 degrees";
    // The order within this frame matters: the physics step passes the 15 degrees on to the front
    // wheels, and then the finger, which has not moved, sets the angle back to 0. That is why the
    // wheels read 15 while the car already reads 0.
    frames(1, engine::Time::kFixedDeltaTime);  // a physics step, then the still finger
    EXPECT_FLOAT_EQ(on<engine::WheelCollider>("Truck/WheelFL").steerAngle, 15);
    EXPECT_FLOAT_EQ(on<engine::WheelCollider>("Truck/WheelFR").steerAngle, 15);
    EXPECT_FLOAT_EQ(on<engine::WheelCollider>("Truck/WheelRL").steerAngle, 0);
    EXPECT_FLOAT_EQ(car().currentSteerAngle, 0) << "a still finger steers straight";
    glm::vec3 pose;
    glm::quat turn;
    on<engine::WheelCollider>("Truck/WheelRR").getWorldPose(pose, turn);
    EXPECT_EQ(object("Truck/MeshRR").transform().position(), pose) << "a still finger lets the meshes follow their wheels";
}
