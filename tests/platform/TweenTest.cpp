// The tween library: jumps, easing, completion callbacks, kill and complete
// by target, targets that die, several tweens on one property.
#include <gtest/gtest.h>

#include "support/TestRuntime.h"
#include "tween/Tweens.h"

using namespace engine;
using testing_support::TestRuntime;

namespace {

// Steps the tween library at 0.05 s a frame, so 20 frames make a second and the expected values
// can be worked out by hand. The fixture adds the tween stage, activates a scene with two objects
// and fetches that scene's Tweens service. Tests start tweens on the objects' transforms, advance
// them with frames(), then compare positions, callback counts and the number of live tweens.
// Tweens can also be ended by target, by object or through the handle returned when they start.
constexpr float kDt = 0.05f;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.runtime().addStage(tweenStage());
        // a and b point into this scene, so they hold only while it stays active and the objects
        // are not destroyed.
        scene = &rt.activate([&](Scene& s) {
            a = &s.createObject("a");
            b = &s.createObject("b");
        });
        lib = &scene->service<Tweens>();
    }
    void frames(int n) { rt.frames(n, kDt); }

    TestRuntime rt;
    Scene* scene = nullptr;
    Tweens* lib = nullptr;
    GameObject *a = nullptr, *b = nullptr;
};

TEST_F(TweenTest, AJumpFollowsItsArcLandsExactlyAtItsDurationAndCallsBackOnce) {
    a->transform().setPosition({0, 1, 0});
    const glm::vec3 target{3, 1, 6};
    int landed = 0;
    lib->jump(a->transform(), target, 2.0f, 1, 0.5f).onComplete([&] { ++landed; });
    frames(5);  // half way: linear in the plane, at the top of the parabola
    EXPECT_NEAR(a->transform().position().x, 1.5f, 1e-4f);
    EXPECT_NEAR(a->transform().position().z, 3.0f, 1e-4f);
    // Start and target both lie at y 1, so the line between them adds nothing and the whole rise
    // is the jump height of 2.
    EXPECT_NEAR(a->transform().position().y, 1.0f + 2.0f, 1e-4f);
    // Nine frames are 0.45 s of the 0.5 s, so the object is still in the air; the tenth lands it.
    frames(4);
    EXPECT_EQ(landed, 0);
    EXPECT_GT(a->transform().position().y, 1.0f);
    frames(1);
    EXPECT_EQ(landed, 1);
    // Compared exactly: landing has to set the target itself, not a sum of steps that comes close
    // to it.
    EXPECT_EQ(a->transform().position(), target);
    frames(10);
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(a->transform().position(), target);
    EXPECT_EQ(lib->liveCount(), 0u);
}

TEST_F(TweenTest, SeveralJumpsTouchTheLineBetweenHops) {
    // Two hops share the 1 s, so each takes 10 frames and peaks after 5.
    lib->jump(a->transform(), {0, 0, 8}, 1.0f, 2, 1.0f);
    frames(5);  // a quarter: top of the first hop
    EXPECT_NEAR(a->transform().position().y, 1.0f, 1e-4f);
    frames(5);  // half: between the hops
    EXPECT_NEAR(a->transform().position().y, 0.0f, 1e-4f);
    EXPECT_NEAR(a->transform().position().z, 4.0f, 1e-4f);
}

TEST_F(TweenTest, TheDefaultEasingIsOutQuad) {
    lib->move(a->transform(), {10, 0, 0}, 1.0f);
    // Ten frames are half the time, where linear easing would give 5.
    frames(10);
    EXPECT_NEAR(a->transform().position().x, 7.5f, 1e-4f);  // 1 - (1 - 0.5)^2
}

TEST_F(TweenTest, OneAxisLocalMovesAndScale) {
    b->transform().setParent(&a->transform(), false);
    a->transform().setPosition({100, 0, 0});
    b->transform().setLocalPosition({1, 2, 3});
    // b is a child of a, which moves and scales at the same time; the local target must be reached
    // whatever the parent does.
    lib->moveLocal(b->transform(), {5, 5, 5}, 0.2f);
    lib->moveY(a->transform(), 7, 0.2f);
    lib->scale(a->transform(), {2, 2, 2}, 0.2f);
    frames(4);
    EXPECT_EQ(b->transform().localPosition(), glm::vec3(5, 5, 5));
    EXPECT_EQ(a->transform().position(), glm::vec3(100, 7, 0)) << "moveY leaves x and z alone";
    EXPECT_EQ(a->transform().localScale(), glm::vec3(2));
}

TEST_F(TweenTest, KillStopsWhereItStandsCompleteJumpsToTheEndWithItsCallback) {
    int aDone = 0, bDone = 0;
    lib->move(a->transform(), {10, 0, 0}, 1.0f).onComplete([&] { ++aDone; });
    lib->move(b->transform(), {0, 10, 0}, 1.0f).onComplete([&] { ++bDone; });
    frames(5);
    const glm::vec3 aAt = a->transform().position();
    // Both calls return how many tweens they ended. complete() also writes the end value and runs
    // the callback before it returns, so the checks on b need no frame.
    EXPECT_EQ(lib->kill(a->transform()), 1);
    EXPECT_EQ(lib->complete(b->transform()), 1);
    EXPECT_EQ(b->transform().position(), glm::vec3(0, 10, 0));
    EXPECT_EQ(bDone, 1);
    // Enough frames for the killed tween to have run its full second, had it still been live.
    frames(20);
    EXPECT_EQ(a->transform().position(), aAt);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(lib->kill(a->transform()), 0);
}

TEST_F(TweenTest, KillByObjectReachesColourTweensOwnedByIt) {
    Color colour{0, 0, 0, 1};
    // A colour has no transform of its own, so the target names a as its owner and reaches the
    // value through a getter and a setter. The owner is what lets kill(*a) find the tween.
    ColorTarget target{a, [&] { return colour; }, [&](const Color& c) { colour = c; }};
    lib->color(target, {1, 0, 0, 1}, 1.0f).setEase(Ease::Linear);
    frames(10);
    EXPECT_NEAR(colour.r, 0.5f, 1e-4f);
    EXPECT_EQ(lib->kill(a->transform()), 0) << "the transform is not the colour's target";
    EXPECT_EQ(lib->kill(*a), 1);
    frames(10);
    EXPECT_NEAR(colour.r, 0.5f, 1e-4f);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsQuietly) {
    int done = 0;
    lib->move(a->transform(), {10, 0, 0}, 1.0f).onComplete([&] { ++done; });
    Color colour{0, 0, 0, 1};
    lib->color({b, [&] { return colour; }, [&](const Color& c) { colour = c; }}, {1, 1, 1, 1}, 1.0f);
    frames(2);
    scene->destroy(*a);
    scene->destroy(*b);
    // 30 frames go past the 1 s of both tweens. They leave the list without running the callback,
    // whether the dead object is the target's own or only the owner of a colour.
    frames(30);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(lib->liveCount(), 0u);
}

TEST_F(TweenTest, TweensOutliveTheComponentThatStartedThem) {
    struct Starter : Component {
        int* landed = nullptr;
        void start() override {
            // The pointer is copied into the callback because the component is destroyed on the
            // next line, long before the jump lands. The tween itself hangs on the transform,
            // which stays.
            tweens(*this).jump(transform(), {0, 0, 5}, 1, 1, 0.3f).onComplete([l = landed] { ++*l; });
            scene().destroy(*this);
        }
    };
    int landed = 0;
    // start() runs in a later frame, so the pointer can still be set after addComponent().
    a->addComponent<Starter>().landed = &landed;
    frames(10);
    EXPECT_EQ(a->getComponent<Starter>(), nullptr);
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(a->transform().position(), glm::vec3(0, 0, 5));
}

TEST_F(TweenTest, AHandleKeepsItsTweenWhenOthersEndAndGoesQuietWhenItsOwnEnds) {
    Tween shortOne = lib->moveX(a->transform(), 1, 0.1f);
    Tween longOne = lib->moveX(b->transform(), 10, 1.0f).setEase(Ease::Linear);
    frames(2);  // the short one ends and leaves the list
    EXPECT_FALSE(shortOne.isActive());
    ASSERT_TRUE(longOne.isActive());
    int chainedDone = 0;
    Tween next = lib->moveZ(a->transform(), 4, 0.1f).onComplete([&] { ++chainedDone; });  // may take the ended one's place
    shortOne.kill();
    shortOne.complete();
    EXPECT_TRUE(next.isActive()) << "a stale handle reaches nothing";
    longOne.kill();
    const float bAt = b->transform().position().x;
    // Two frames are a tenth of the second, so linear easing has moved b from 0 to 1.
    EXPECT_NEAR(bAt, 1.0f, 1e-4f);
    frames(5);
    EXPECT_EQ(b->transform().position().x, bAt);
    EXPECT_EQ(chainedDone, 1);
    // x comes from the short tween, which reached its end, and z from the one started after it.
    EXPECT_EQ(a->transform().position(), glm::vec3(1, 0, 4));
}

struct OverlapCase {
    const char* name;
    bool positiveFirst;
    float expectedX;
};
// Found by GoogleTest through argument lookup, so a failure prints the case name and not the bytes
// of the struct.
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }
class Overlap : public TweenTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(Overlap, TheLatestStartedTweenOfAPropertyWritesLast) {
    const OverlapCase c = GetParam();
    const float first = c.positiveFirst ? 10.0f : -10.0f;
    lib->moveX(a->transform(), first, 1.0f);
    // Both tweens run over the same second and write x on each frame, so the later write decides.
    // The cases swap the signs, so a rule that favours the larger or smaller value would fail one
    // of them.
    lib->moveX(a->transform(), -first, 1.0f);
    frames(20);
    EXPECT_EQ(a->transform().position().x, c.expectedX);
}
// The case names become part of the test names, which is why they hold only letters.
INSTANTIATE_TEST_SUITE_P(Order, Overlap,
                         ::testing::Values(OverlapCase{"NegativeStartedLast", true, -10.0f},
                                           OverlapCase{"PositiveStartedLast", false, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, CapacityIsRoomMadeUpFrontNotALimit) {
    lib->setCapacity(5000, 5000);
    // The capacity reported is the sum of the two numbers.
    EXPECT_EQ(lib->capacity(), 10000u);
    lib->setCapacity(2);
    int done = 0;
    // Five tweens are started after asking for room for two, and each must still run and call
    // back.
    for (int i = 0; i < 5; ++i) lib->moveZ(a->transform(), 1, 0.1f).onComplete([&] { ++done; });
    EXPECT_EQ(lib->liveCount(), 5u);
    frames(2);
    EXPECT_EQ(done, 5);
}

TEST_F(TweenTest, ACallbackMayChainTheNextTweenOnTheSameTarget) {
    bool second = false;
    lib->moveX(a->transform(), 1, 0.1f).onComplete([&] {
        // Starts a tween while the library is still inside the callback of the one that just
        // ended, so its list changes during its own update.
        lib->moveX(a->transform(), 3, 0.1f).onComplete([&] { second = true; });
    });
    frames(2);
    EXPECT_EQ(a->transform().position().x, 1.0f) << "the chained tween starts on the next frame";
    frames(2);
    EXPECT_TRUE(second);
    EXPECT_EQ(a->transform().position().x, 3.0f);
}

TEST_F(TweenTest, CompletingFromACompletionCallbackRunsEachCallbackOnce) {
    // The star flight: on landing it completes whatever still runs on the star.
    int first = 0, other = 0;
    lib->scale(a->transform(), glm::vec3(3), 5.0f).onComplete([&] { ++other; });
    lib->moveLocal(a->transform(), {1, 1, 0}, 0.1f).onComplete([&] {
        ++first;
        // The move that is calling back has the same target as the scale, so it must already count
        // as ended here, or its callback would run again. The scale needs 100 frames by itself, so
        // reaching 3 after three frames can only come from this call.
        lib->complete(a->transform());
    });
    frames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(a->transform().localScale(), glm::vec3(3));
}

}  // namespace
