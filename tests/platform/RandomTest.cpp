// The scenes' random source: repeatable from a seed, uniform over its range.
#include <gtest/gtest.h>

#include <array>

#include "random/Random.h"
#include "scene/Scene.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// Sequences drawn through this helper are compared to show repeatability, while the range test
// checks single draws against their bounds. The generator comes by reference and advances with
// each draw, so a second call continues the sequence unless something restarts it.
std::vector<int> draws(Random& r, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(r.range(0, 1000));
    return out;
}

}  // namespace

TEST(RandomSource, TheSameSeedGivesTheSameNumbersAndAnotherSeedOthers) {
    Random a(7), b(7), c(8);
    const auto fromA = draws(a, 50);
    EXPECT_EQ(fromA, draws(b, 50));
    EXPECT_NE(fromA, draws(c, 50));
    a.reseed(7);
    EXPECT_EQ(fromA, draws(a, 50)) << "reseeding starts over";
}

TEST(RandomSource, IntegersCoverTheHalfOpenRangeEvenly) {
    Random r(1);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i) {
        const int v = r.range(-2, 4);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 4);
        // Adding 2 maps -2..3 onto slots 0..5; the asserts above end the test before a stray value
        // could index outside the array.
        ++counts[static_cast<size_t>(v + 2)];
    }
    // 60000 draws over 6 values average 10000 each, with a standard deviation near 91, so 400
    // leaves over four deviations.
    for (int n : counts) EXPECT_NEAR(n, 10000, 400);
    EXPECT_EQ(r.range(5, 5), 5) << "an empty range gives its start";
    EXPECT_EQ(r.range(5, 3), 5);
    for (int i = 0; i < 1000; ++i) {
        const float f = r.value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        const float g = r.range(2.0f, 3.0f);
        ASSERT_GE(g, 2.0f);
        // The upper bound is inclusive here because scaling a value just under 1 into 2..3 can
        // round up to 3.
        ASSERT_LE(g, 3.0f);
    }
}

TEST(RandomSource, EachSceneStartsFromTheRuntimesSeed) {
    testing_support::TestRuntime rt;
    Scene& first = rt.activate([](Scene&) {});
    const auto fromFirst = draws(first.random(), 20);
    Scene& reloaded = rt.activate([](Scene&) {}, "test");
    EXPECT_EQ(draws(reloaded.random(), 20), fromFirst) << "a reload replays the same numbers";

    // The new seed must be set before activating, as a scene's numbers start from the seed the
    // runtime holds then.
    rt.runtime().setSeed(Random::kDefaultSeed + 1);
    Scene& reseeded = rt.activate([](Scene&) {});
    EXPECT_NE(draws(reseeded.random(), 20), fromFirst);
}
