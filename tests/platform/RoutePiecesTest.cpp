// Routes written as straights and arcs: the exact shape, the anchors the
// loader gives the route, the companion's route and the road behind the
// start, and the messages a badly written description gives.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "path/PathComponents.h"
#include "path/RoutePieces.h"
#include "path/SplinePath.h"
#include "scene/SceneLoader.h"
#include "support/TempAssets.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TempAssets;
using testing_support::TestRuntime;

namespace {

constexpr float kPi = 3.14159265f;

void expectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class RouteFile : public ::testing::Test {
protected:
    RouteFile() : assets("route-pieces"), rt(registerPathComponents, assets.root()) {
        addAlongKey(rt.runtime().loader());
        addRouteKey(rt.runtime().loader());
    }
    // Builds a scene whose "Road" object carries `route`; returns the error, empty when it loads.
    std::string build(const std::string& route) {
        const std::string text = R"({"objects": [
            {"name": "Road", "route": )" + route + R"(, "components": [{"type": "SplinePath", "spacing": 1}]},
            {"name": "Ahead", "components": [{"type": "SplinePath", "spacing": 1}]},
            {"name": "Behind", "components": [{"type": "SplinePath"}]},
            {"name": "Sign", "along": {"route": "/Road", "distance": 150}}]})";
        scene = std::make_unique<Scene>(rt.runtime(), "Test", 0);
        try {
            rt.runtime().loader().buildSceneFile(*scene, assets.write("scenes/Test.json", text));
        } catch (const SceneLoadError& e) {
            return e.what();
        }
        return "";
    }
    SplinePath& spline(const char* name) { return *scene->findByPath(name)->getComponent<SplinePath>(); }

    TempAssets assets;
    TestRuntime rt;
    std::unique_ptr<Scene> scene;
};

}  // namespace

TEST(RouteShape, AStraightAndARightArcMeetWithoutAKinkAndRiseEvenly) {
    const RouteShape shape({0, 0, 0}, 0, {{100, 0, 0, 0}, {50 * kPi / 2, 90, 50, 10}});
    EXPECT_NEAR(shape.length(), 100 + 25 * kPi, 1e-3f);
    expectNear(shape.pointAt(100), {0, 0, 100});
    EXPECT_NEAR(shape.headingAt(100), 0, 1e-3f);
    // A quarter turn to the right of radius 50 ends 50 to the right and 50 on, heading along +x, 10 higher.
    expectNear(shape.pointAt(shape.length()), {50, 10, 150});
    EXPECT_NEAR(shape.headingAt(shape.length()), 90, 1e-3f);
    // Halfway round the arc: on the circle about (50, 100), half the rise.
    const glm::vec3 mid = shape.pointAt(100 + 12.5f * kPi);
    EXPECT_NEAR(glm::distance(glm::vec2(mid.x, mid.z), glm::vec2(50, 100)), 50, 1e-3f);
    EXPECT_NEAR(mid.y, 5, 1e-3f);
    // Past either end the route runs straight on.
    expectNear(shape.pointAt(-20), {0, 0, -20});
    expectNear(shape.pointAt(shape.length() + 30), {80, 10, 150});
}

TEST(RouteShape, AnchorsAreAtMostAStepApartAndIncludeEveryJoint) {
    const RouteShape shape({0, 0, 0}, 90, {{35, 0, 0, 0}, {20 * kPi, -180, 20, 0}, {35, 0, 0, 0}});
    const auto anchors = shape.anchors(0, shape.length(), 10);
    expectNear(anchors.front(), {0, 0, 0});
    expectNear(anchors.back(), shape.pointAt(shape.length()));
    expectNear(anchors.back(), {0, 0, 40});  // a left hairpin turns back 40 to the left of the start
    bool joint1 = false, joint2 = false;
    for (size_t i = 0; i + 1 < anchors.size(); ++i) EXPECT_LE(glm::distance(anchors[i], anchors[i + 1]), 10.0f + 1e-3f);
    for (glm::vec3 a : anchors) {
        joint1 = joint1 || glm::distance(a, shape.pointAt(35)) < 1e-3f;
        joint2 = joint2 || glm::distance(a, shape.pointAt(35 + 20 * kPi)) < 1e-3f;
    }
    EXPECT_TRUE(joint1 && joint2);
}

TEST_F(RouteFile, TheRouteTheCompanionAndTheRoadBehindTheStartFollowTheDescription) {
    ASSERT_EQ(build(R"({"start": [-40, 0.05, 10], "endX": 0,
        "pieces": [{"straight": 100}, {"arc": 60, "radius": 80}, {"arc": -60, "radius": 80}, {"straight": 120}],
        "companion": {"object": "/Ahead", "lead": 30, "beyond": 60}, "behind": {"object": "/Behind", "length": 45}})"),
              "");
    const float length = 220 + 2 * 80 * kPi / 3;
    SplinePath& road = spline("Road");
    EXPECT_NEAR(road.length(), length, 0.5f);
    // Slid sideways so the run-out ends on x = 0.
    const glm::vec3 end = road.pointAtDistance(road.length(), EndOfPath::Stop);
    EXPECT_NEAR(end.x, 0, 0.01f);
    EXPECT_NEAR(end.y, 0.05f, 1e-3f);
    const glm::vec3 start = road.pointAtDistance(0, EndOfPath::Stop);
    EXPECT_NEAR(start.z, 10, 1e-3f);

    // The companion starts 30 along the same road and runs 60 past its end.
    SplinePath& ahead = spline("Ahead");
    const glm::vec3 lead = ahead.pointAtDistance(0, EndOfPath::Stop);
    EXPECT_NEAR(road.closestDistance(lead), 30, 0.5f);
    EXPECT_LT(glm::distance(lead, road.pointAtDistance(30, EndOfPath::Stop)), 0.05f);
    EXPECT_NEAR(ahead.length(), length - 30 + 60, 0.5f);
    expectNear(ahead.pointAtDistance(ahead.length(), EndOfPath::Stop), end + glm::vec3(0, 0, 60), 0.05f);

    // The road behind runs 45 back from the start and overlaps the route by 2.
    SplinePath& behind = spline("Behind");
    expectNear(behind.pointAtDistance(0, EndOfPath::Stop), start - glm::vec3(0, 0, 45), 0.01f);
    EXPECT_NEAR(behind.length(), 47, 0.01f);

    // Objects placed along the route stand on it.
    expectNear(scene->find("Sign")->transform().position(), road.pointAtDistance(150, EndOfPath::Stop), 0.01f);
}

TEST_F(RouteFile, ABadDescriptionGivesOneMessageNamingTheObjectAndTheFault) {
    struct Case {
        const char* route;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"pieces": [{"straight": 100}], "lenght": 3})", "unknown key 'lenght'"},
        {R"({"pieces": []})", "needs \"pieces\""},
        {R"({"pieces": [{"straight": 100}, {"arc": 30}]})", "piece 2: an arc needs \"radius\""},
        {R"({"pieces": [{"straight": 100, "arc": 30, "radius": 50}]})", "piece 1: needs exactly one of"},
        {R"({"pieces": [{"arc": 30, "radius": 2}]})", "piece 1: an arc's radius must be at least 10"},
        {R"({"pieces": [{"straight": -5}]})", "piece 1: a straight must be longer than 0"},
        {R"({"pieces": [{"straight": 100}, {"arc": 90, "radius": 50}], "endX": 0})", "ends at 90 degrees"},
        {R"({"pieces": [{"straight": 300}], "companion": {"object": "/Nowhere"}})", "no object at the path '/Nowhere'"},
        {R"({"pieces": [{"straight": 300}], "behind": {"object": "/Sign"}})", "the object '/Sign' has no SplinePath"},
        {R"({"pieces": [{"straight": 100}]})", "distance 150 lies outside the route"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        const std::string error = build(c.route);
        EXPECT_NE(error.find("Test.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    EXPECT_NE(build(R"({"pieces": [{"straight": 100}, {"arc": 30}]})").find("object 'Road': key 'route'"), std::string::npos);
}
