// Colour ramps stepping with heat and cold, decals shrinking away, and dust
// that follows the truck's route speed.
#include <gtest/gtest.h>

#include <cmath>

#include "core/PathFollower.h"
#include "effects/ColorLerp.h"
#include "effects/FootPrint.h"
#include "effects/FootStepSmoke.h"
#include "presentation.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

const engine::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Fixture with a ramp component on one object and the renderer it colours on a child. The renderer
// starts black, so a first step towards an entry can be measured from 0.
class Ramp : public ::testing::Test {
protected:
    // The type is a parameter so that the trailer's variant gets the same set-up. Each call
    // activates a new scene, after which the renderer member points into that one and references
    // from an earlier call are stale.
    template <class T = game::ColorLerp>
    T& build(std::vector<engine::Color> colors, int index = 0) {
        T* made = nullptr;
        rt.activate([&](engine::Scene& s) {
            auto& o = s.createObject("Lamp");
            made = &o.addComponent<T>();
            made->_colors = std::move(colors);
            made->_index = index;
            // The two rates differ on purpose: a test can tell from the number of frames which one
            // a component used.
            made->_lerpTime = 1;
            made->_lerpTimeStatic = 0.5f;
            renderer = &s.createObject("Shade", &o.transform()).addComponent<engine::MeshRenderer>();
            renderer->setColor({0, 0, 0, 1});
        });
        rt.frames(1);  // first frame: finds the renderer, nothing set yet
        return *made;
    }
    // Frames until the index changes (at most `limit`).
    int framesToStep(game::ColorLerp& c, int limit = 1000) {
        const int start = c._index;
        for (int i = 1; i <= limit; ++i) {
            rt.frames(1);
            if (c._index != start) return i;
        }
        return -1;
    }
    TestRuntime rt;
    engine::MeshRenderer* renderer = nullptr;
};

}  // namespace

TEST_F(Ramp, HeatingAtOneASecondSteps138FramesInAndRestartsTheProgress) {
    auto& c = build({kRed, kGreen, kBlue});
    c.isHeat = true;
    c._changer = 0;
    // The first frame ran before the flag was set; at 60 fps the progress
    // (1 - (59/60)^n) passes 0.9 on the 138th frame, about 2.3 s.
    EXPECT_EQ(framesToStep(c), 138);
    EXPECT_EQ(c._index, 1);
    EXPECT_FLOAT_EQ(c._changer, 0);
    // The red channel starts at 0 and covers a sixtieth of the rest in each frame, the same easing
    // as the progress, so one formula gives both.
    EXPECT_NEAR(renderer->color().r, 1 - std::pow(59.0 / 60.0, 138), 1e-4) << "the colour eased towards the first entry alike";
}

TEST_F(Ramp, HeatingStopsAtTheLastEntryAndCoolingAtTheFirst) {
    auto& c = build({kRed, kGreen}, 1);
    c.isHeat = true;
    // 200 frames are more than the 138 that one step takes, so the threshold has been passed once
    // by now and the index had its chance to run off the end.
    rt.frames(200);
    EXPECT_EQ(c._index, 1);
    // Setting the progress beyond 0.9 by hand brings the threshold to the next frame, without
    // waiting for the easing.
    c._changer = 0.95f;
    rt.frames(1);
    EXPECT_EQ(c._index, 1) << "at the last entry";
    EXPECT_FLOAT_EQ(c._changer, 0) << "while the progress restarts";

    c.isHeat = false;
    c.isCool = true;
    c._index = 0;
    c._changer = 0.95f;
    rt.frames(1);
    EXPECT_EQ(c._index, 0);
    EXPECT_FLOAT_EQ(c._changer, 0);
}

TEST_F(Ramp, TheTrailerCoolsAtItsOwnRate) {
    const struct {
        bool trailer;
        // At a rate of 0.5 a frame covers 1/120 of the rest, and 1 - (119/120)^n first passes 0.9
        // at n = 276. At a rate of 1 it is 138, as for heating.
        int frames;
    } table[] = {{false, 138}, {true, 276}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.trailer);
        game::ColorLerp& c = row.trailer ? static_cast<game::ColorLerp&>(build<game::ColorLerpTrailer>({kRed, kGreen, kBlue}, 2))
                                         : build({kRed, kGreen, kBlue}, 2);
        c.isCool = true;
        const int n = framesToStep(c);
        EXPECT_NEAR(n, row.frames, 1) << "a rate of 0.5 takes about twice as long";
        EXPECT_EQ(c._index, 1);
    }
}

TEST_F(Ramp, AFrameTooLongForTheRateIsClampedAndAnEmptyRampLeavesEverythingAlone) {
    auto& c = build({kRed, kGreen, kBlue});
    // 600 at 60 frames a second gives a factor of 10. Clamped to 1 it lands exactly on the first
    // entry, so the colour can be compared without a tolerance; the progress is then 1 and the
    // index steps in the same frame.
    c._lerpTime = 600;  // 10 times the frame
    c.isHeat = true;
    rt.frames(1);
    EXPECT_EQ(renderer->color(), kRed) << "all the way, not past it";
    EXPECT_EQ(c._index, 1);

    // With no colours there is no entry to ease towards, so even with both flags on the component
    // must not read the list, move the progress or touch the renderer.
    auto& empty = build({});
    empty.isHeat = empty.isCool = true;
    empty._changer = 0.5f;
    rt.frames(3);
    EXPECT_EQ(renderer->color(), engine::Color(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(empty._changer, 0.5f);
    EXPECT_EQ(empty._index, 0);
}

namespace {

// Fixture for one decal, looked up by name after each frame. height() needs a living decal, so
// tests ask for it before the decal is due to go.
class Decal : public ::testing::Test {
protected:
    game::FootPrint& lay(float lifetime) {
        game::FootPrint* made = nullptr;
        rt.activate([&](engine::Scene& s) {
            auto& o = s.createObject("Mark");
            // The width and the height differ, so the test can tell that the height shrinks and
            // the width stays.
            o.transform().setLocalScale({0.5f, 2, 1});
            made = &o.addComponent<game::FootPrint>();
            made->Lifetime = lifetime;
        });
        return *made;
    }
    bool alive() { return rt.runtime().activeScene()->find("Mark") != nullptr; }
    float height() { return rt.runtime().activeScene()->find("Mark")->transform().localScale().y; }
    TestRuntime rt;
};

}  // namespace

TEST_F(Decal, ShrinksToHalfHeightInHalfItsLifetimeAndGoesOnTheFirstFrameAfterIt) {
    for (const int fps : {60, 30}) {
        SCOPED_TRACE(fps);
        const float dt = 1.0f / static_cast<float>(fps);
        lay(2);
        rt.frames(1, dt);  // born on this frame
        EXPECT_FLOAT_EQ(height(), 2) << "no age, no change";
        // The height is the starting 2 times the share of life left: at age 1 of 2 that is 1, and
        // at age 2 it is 0.
        rt.frames(fps, dt);  // one second later
        EXPECT_NEAR(height(), 1, 1e-3f);
        EXPECT_NEAR(rt.runtime().activeScene()->find("Mark")->transform().localScale().x, 0.5f, 1e-6f);
        rt.frames(fps, dt);  // age 2: not yet past the lifetime
        // The decal goes when its age is greater than its lifetime, not when it is equal, so it
        // lives one more frame at a height of about 0.
        EXPECT_TRUE(alive());
        EXPECT_NEAR(height(), 0, 1e-3f);
        rt.frames(1, dt);
        EXPECT_FALSE(alive()) << "gone on the first frame past two seconds";
    }
}

TEST_F(Decal, ALifetimeOf0RemovesTheDecalOnItsFirstAgedFrame) {
    lay(0);
    rt.frames(1);
    // On the first frame the age is 0, which is not greater than a lifetime of 0, so the decal is
    // still there.
    ASSERT_TRUE(alive());
    rt.frames(1);
    EXPECT_FALSE(alive());
}

namespace {

// Fixture with the dust as a child of the truck, reading its speed from the truck's route follower
// through a pointer set by hand.
class Dust : public ::testing::Test {
protected:
    void SetUp() override {
        rt.activate([&](engine::Scene& s) {
            auto& truck = s.createObject("Truck");
            follower = &truck.addComponent<game::PathFollower>();
            auto& dust = s.createObject("Dust", &truck.transform());
            system = &dust.addComponent<engine::ParticleSystem>();
            dust.addComponent<game::FootStepSmoke>().pathFollower = follower;
        });
    }
    TestRuntime rt;
    game::PathFollower* follower = nullptr;
    engine::ParticleSystem* system = nullptr;
};

}  // namespace

TEST_F(Dust, LongSlowDustAboveSpeed1AndQuickShortPuffsAtOrBelowIt) {
    const struct {
        // The rows share one scene and go from slow to fast, so the settings must be written anew
        // as the speed changes. 1 and 1.01 sit on either side of the limit, and 1 itself still
        // counts as slow.
        float speed, lifetime, startSpeed;
    } table[] = {{0, 0.4f, 3}, {1, 0.4f, 3}, {1.01f, 0.6f, 0.25f}, {25, 0.6f, 0.25f}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.speed);
        follower->speed = row.speed;
        rt.frames(1);
        follower->speed = row.speed;  // the follower's own frame may have moved it; the next one reads this
        rt.frames(1);
        EXPECT_FLOAT_EQ(system->main().startLifetime, row.lifetime);
        EXPECT_FLOAT_EQ(system->main().startSpeed, row.startSpeed);
    }
}
