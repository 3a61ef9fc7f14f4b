// Spline paths: the end-of-path modes at the edges, rotation along the route,
// the closest distance, the path-updated notification, and scene objects
// placed along a route.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "path/PathComponents.h"
#include "path/Spline.h"
#include "path/SplinePath.h"
#include "scene/SceneLoader.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TestRuntime;

namespace {

constexpr float kEps = 1e-3f;

// A straight route of length 100 along z.
VertexPath straightRoute() {
    // 201 points half a unit apart: the last lies at 200 x 0.5 = 100. As z equals the distance
    // along the route, tests can read a distance straight off z.
    std::vector<glm::vec3> points;
    for (int i = 0; i <= 200; ++i) points.push_back({0, 0, 0.5f * static_cast<float>(i)});
    return VertexPath(points, false);
}

// One distance handed to one end mode. On the straight route the expected z is also the distance
// the mode should map to.
struct EdgeCase {
    EndOfPath mode;
    float distance;
    float expectedZ;
};
// GoogleTest finds this by argument lookup and uses it to describe a failing case; without it the
// struct would be printed as raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << "mode " << static_cast<int>(c.mode) << " at " << c.distance; }

class EndModes : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EndModes, MapTheFractionBeforeSampling) {
    const EdgeCase c = GetParam();
    const VertexPath path = straightRoute();
    // The expected values below are worked out for a length of 100, so another length ends the
    // test here.
    ASSERT_NEAR(path.length(), 100.0f, kEps);
    EXPECT_NEAR(path.pointAtDistance(c.distance, c.mode).z, c.expectedZ, kEps);
}

// Loop wraps: 130 becomes 30, and -130 becomes 70 because negative distances wrap up into the
// range; exactly 100 becomes 0. Reverse runs back from the end: 130 is 30 past it, so 70, and 230
// is 30 into the next forward run, so 30. Below zero it mirrors, -30 to 30. Stop clamps to 0 or
// 100.
INSTANTIATE_TEST_SUITE_P(
    Edges, EndModes,
    ::testing::Values(EdgeCase{EndOfPath::Loop, 0, 0}, EdgeCase{EndOfPath::Loop, 100, 0}, EdgeCase{EndOfPath::Loop, 130, 30},
                      EdgeCase{EndOfPath::Loop, 250, 50}, EdgeCase{EndOfPath::Loop, -30, 70}, EdgeCase{EndOfPath::Loop, -130, 70},
                      EdgeCase{EndOfPath::Loop, -100, 0}, EdgeCase{EndOfPath::Reverse, 0, 0}, EdgeCase{EndOfPath::Reverse, 100, 100},
                      EdgeCase{EndOfPath::Reverse, 130, 70}, EdgeCase{EndOfPath::Reverse, 230, 30}, EdgeCase{EndOfPath::Reverse, -30, 30},
                      EdgeCase{EndOfPath::Stop, 0, 0}, EdgeCase{EndOfPath::Stop, 100, 100}, EdgeCase{EndOfPath::Stop, 130, 100},
                      EdgeCase{EndOfPath::Stop, -30, 0}));

TEST(VertexPaths, RotationFacesAlongThePathWithWorldUp) {
    std::vector<glm::vec3> points;  // an L, sampled every half unit: along x, then along z
    for (int i = 0; i <= 20; ++i) points.push_back({0.5f * static_cast<float>(i), 0, 0});
    // Starts at 1 because the first loop already placed the corner (10, 0, 0). A repeated point
    // would make a segment with no length and so no direction.
    for (int i = 1; i <= 20; ++i) points.push_back({10, 0, 0.5f * static_cast<float>(i)});
    const VertexPath path(points, false);
    // Distance 4 lies on the first leg, which covers 0 to 10, so local forward (+z) must turn to
    // +x.
    const glm::quat onFirstLeg = path.rotationAtDistance(4);
    EXPECT_NEAR(glm::distance(onFirstLeg * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)), 0.0f, kEps);
    // Forward alone would leave the roll open; checking that up stays up settles it.
    EXPECT_NEAR(glm::distance(onFirstLeg * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 0.0f, kEps);
    // 16 is 6 units into the second leg, at (10, 0, 6), where the path runs along +z.
    const glm::quat onSecondLeg = path.rotationAtDistance(16);
    EXPECT_NEAR(glm::distance(onSecondLeg * glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)), 0.0f, kEps);
}

TEST(VertexPaths, ClosestDistanceIsTheDistanceOfTheNearestPathPoint) {
    const VertexPath path = straightRoute();
    // 42.2 falls between the samples at 42.0 and 42.5, so the nearest place has to be found within
    // a segment, not just among the points. The sideways offset of 5 and 3 must not change it.
    EXPECT_NEAR(path.closestDistance({5, 3, 42.2f}), 42.2f, kEps);
    // Places before the start or beyond the end resolve to the ends, 0 and 100, rather than to a
    // distance off the path.
    EXPECT_NEAR(path.closestDistance({0, 0, -20}), 0.0f, kEps);
    EXPECT_NEAR(path.closestDistance({1, 0, 500}), 100.0f, kEps);
}

// A long winding path that comes back near itself: the search that skips far
// parts of the path must find what looking at every segment finds.
TEST(VertexPaths, ClosestDistanceOnAWindingPathMatchesLookingAtEverySegment) {
    std::vector<glm::vec3> points;
    for (int i = 0; i < 1500; ++i) {
        const float t = static_cast<float>(i) * 0.05f;
        // The sines make it wind and the small terms in t make it drift. One round of t, about
        // 6.28, shifts it by roughly 3.1 in x and 1.9 in z, so later rounds run close beside
        // earlier ones without covering them.
        points.push_back({40.0f * std::sin(t) + 0.5f * t, 0.2f * std::sin(3 * t), 25.0f * std::sin(2 * t) + 0.3f * t});
    }
    const VertexPath path(points, false);
    // Read with the same index as points below, so the path has to keep one length per point it
    // was given.
    const auto& lengths = path.cumulativeLengths();
    // The plain answer to compare with: project p on every segment, keep the nearest place, and
    // return its distance along the path.
    auto everySegment = [&](glm::vec3 p) {
        float best = std::numeric_limits<float>::max(), at = 0;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const glm::vec3 ab = points[i + 1] - points[i];
            // How far along the segment the projection falls, from 0 to 1; the clamp keeps it on
            // the segment. The division needs ab to have length, which holds because neighbouring
            // points of this curve never coincide.
            const float u = std::clamp(glm::dot(p - points[i], ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            const glm::vec3 q = points[i] + ab * u;
            // Squared distances order the same way as distances and need no root. The strict
            // comparison keeps the earlier of two equally near places.
            if (glm::dot(p - q, p - q) < best) {
                best = glm::dot(p - q, p - q);
                // From the segment's start length, add the part u of its own length: with lengths
                // 10 and 12 and u 0.25 this gives 10.5.
                at = lengths[i] + u * (lengths[i + 1] - lengths[i]);
            }
        }
        return at;
    };
    for (int k = 0; k < 400; ++k) {
        // A 20 by 20 grid over the curve's area: x from -50 to 45, z from -40 to 36, and y cycling
        // through -1, 0 and 1. For k = 45 the point is (-25, -1, -32).
        const glm::vec3 p{static_cast<float>(k % 20) * 5.0f - 50.0f, static_cast<float>(k % 3) - 1.0f, static_cast<float>(k / 20) * 4.0f - 40.0f};
        // Puts k into a failure message, which is enough to work out the point that failed.
        SCOPED_TRACE(k);
        const float d = path.closestDistance(p);
        const float expected = everySegment(p);
        // Two places may lie equally near; then either distance along the path is right.
        EXPECT_NEAR(glm::distance(path.pointAtDistance(d, EndOfPath::Stop), p),
                    glm::distance(path.pointAtDistance(expected, EndOfPath::Stop), p), 1e-3f);
    }
}

TEST(VertexPaths, AClosedPathJoinsItsEnds) {
    // Three sides come from the four corners; the fourth, from (0, 0, 10) back to the start,
    // exists because the path is closed. That makes 4 x 10 = 40.
    const VertexPath loop({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
    EXPECT_NEAR(loop.length(), 40.0f, kEps);
    // 30 units lead to the last corner, and the other 5 go down the closing side to (0, 0, 5).
    EXPECT_NEAR(glm::distance(loop.pointAtDistance(35), glm::vec3(0, 0, 5)), 0.0f, kEps);
    // Stop keeps 40 as the end of the path, so this reads the end of the closing side. Loop would
    // turn 40 into 0 and read the start instead.
    EXPECT_NEAR(glm::distance(loop.pointAtDistance(40, EndOfPath::Stop), glm::vec3(0)), 0.0f, kEps);
}

class Splines : public ::testing::Test {
protected:
    // The route is given its anchors but is not asked for its path here, so a test can still watch
    // the first build happen.
    void SetUp() override {
        scene = &rt.activate([&](Scene& s) {
            route = &s.createObject("Route").addComponent<SplinePath>();
            route->setPoints({{0, 0, 0}, {20, 0, 30}, {0, 0, 60}, {-30, 0, 90}});
        });
    }
    TestRuntime rt;
    Scene* scene = nullptr;
    SplinePath* route = nullptr;
};

TEST_F(Splines, TheCurvePassesThroughItsAnchorsAtEvenSpacing) {
    const VertexPath& path = route->path();
    for (const glm::vec3 anchor : route->points()) {
        const float d = path.closestDistance(anchor);
        // Looser than kEps: evenly spaced samples need not fall on an anchor, and the straight
        // piece between two samples then passes slightly beside it.
        EXPECT_NEAR(glm::distance(path.pointAtDistance(d, EndOfPath::Stop), anchor), 0.0f, 0.01f);
    }
    const auto& lengths = path.cumulativeLengths();
    // The loop stops before the last interval, so whatever length is left over at the end is not
    // held to the spacing.
    for (size_t i = 1; i + 1 < lengths.size(); ++i) EXPECT_NEAR(lengths[i] - lengths[i - 1], route->spacing(), 1e-3f);
    // The end anchors are about 94.9 apart in a straight line; a curve through the two between
    // them has to be longer.
    EXPECT_GT(path.length(), glm::distance(glm::vec3(0), glm::vec3(-30, 0, 90)));
}

TEST_F(Splines, TheRouteFollowsItsObject) {
    // Read before the move, which also builds the path once; the second reading must then not come
    // from that earlier build.
    const glm::vec3 start = route->pointAtDistance(0);
    route->transform().setPosition({100, 5, 0});
    EXPECT_NEAR(glm::distance(route->pointAtDistance(0), start + glm::vec3(100, 5, 0)), 0.0f, kEps);
}

TEST_F(Splines, RebuildsNotifyLiveSubscribersButTheFirstBuildDoesNot) {
    struct Follower : Component {
        int updates = 0;
    };
    Follower& kept = scene->createObject("kept").addComponent<Follower>();
    Follower& gone = scene->createObject("gone").addComponent<Follower>();
    // Both subscribe before the path is first built, so a notification from the first build would
    // be counted. The component passed along is the one whose life the subscription follows.
    route->onPathUpdated(kept, [&] { ++kept.updates; });
    route->onPathUpdated(gone, [&] { ++gone.updates; });
    route->path();
    EXPECT_EQ(kept.updates, 0) << "the first build is not an update";
    route->setPoints({{0, 0, 0}, {0, 0, 10}});
    // Asking for the path again makes sure the new anchors have been sampled before the count is
    // read.
    route->path();
    EXPECT_EQ(kept.updates, 1);
    // Copied now, since the component and its counter are gone after the destroy below.
    int goneUpdates = gone.updates;
    scene->destroy(gone.gameObject());
    // Lets the destroy take effect. From here on the callback for gone holds a dangling reference
    // and must not be run again.
    rt.frames(1);
    route->transform().setPosition({1, 0, 0});
    // Moving keeps the length at 10, and asking for it brings the path up to date, which is what
    // notifies the remaining subscriber.
    EXPECT_NEAR(route->length(), 10.0f, kEps);
    EXPECT_EQ(kept.updates, 2) << "moving the route rebuilds it";
    EXPECT_EQ(goneUpdates, 1);
}

class Along : public ::testing::Test {
protected:
    // Both registrations come before any build: the component type so that the loader can make a
    // SplinePath, the key so that it understands "along".
    Along() : rt([](ComponentRegistry& r) { registerPathComponents(r); }) { addAlongKey(rt.runtime().loader()); }

    // Loads a level that starts with a straight route 200 long, raised to y 1, followed by the
    // given objects. The route's entry ends in a comma, so objectsJson must hold at least one
    // object. Returns the load error's text, or an empty string when the level was built.
    std::string build(const std::string& objectsJson, Scene& scene) {
        const std::string text = R"({"objects": [
            {"name": "Route", "position": [0, 1, 0],
             "components": [{"type": "SplinePath", "points": [[0, 0, 0], [0, 0, 100], [0, 0, 200]]}]},
            )" + objectsJson + "]}";
        try {
            rt.runtime().loader().buildScene(scene, parseJsonText(text, "Level.json"), "Level.json");
        } catch (const SceneLoadError& e) {
            // Only a load error becomes text to compare; another kind of exception passes through
            // and fails the test.
            return e.what();
        }
        return "";
    }
    TestRuntime rt;
};

TEST_F(Along, PlacesAnObjectByDistanceSideAndHeightFacingAlongTheRoute) {
    Scene scene(rt.runtime(), "Level", 1);
    ASSERT_EQ(build(R"({"name": "Radar", "rotation": [0, 90, 0],
                        "along": {"route": "Route", "distance": 120, "side": 2.5, "height": 0.5}})",
                    scene),
              "");
    const Transform& radar = scene.find("Radar")->transform();
    // 120 along the route gives z 120, the side offset gives x 2.5, and the height of 0.5 adds to
    // the route's own y of 1.
    EXPECT_NEAR(glm::distance(radar.position(), glm::vec3(2.5f, 1.5f, 120)), 0.0f, 1e-3f);
    // The route faces +z; the object's own 90 degrees about y turn that to +x.
    EXPECT_NEAR(glm::distance(radar.forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-3f) << "its own rotation turns it from the route's facing";
}

// One faulty "along" value as JSON text, and the part of the message that follows the file, object
// and key.
struct AlongError {
    const char* name;
    const char* along;
    const char* message;
};
void PrintTo(const AlongError& c, std::ostream* os) { *os << c.name; }
// Along is already a test fixture, so the parameter comes from the interface class rather than
// from a second fixture base.
class AlongErrors : public Along, public ::testing::WithParamInterface<AlongError> {};

TEST_P(AlongErrors, NameTheFileTheObjectAndWhatIsWrong) {
    const AlongError c = GetParam();
    Scene scene(rt.runtime(), "Level", 1);
    const std::string error = build(std::string(R"({"name": "Bale", "along": )") + c.along + "}", scene);
    EXPECT_EQ(error, std::string("Level.json: object 'Bale': key 'along': ") + c.message);
}

// Bale names itself in the second case: an object that is found but has no SplinePath, unlike
// 'Rout', which matches nothing. The distance cases sit on either side of the permitted 0 to 200.
INSTANTIATE_TEST_SUITE_P(
    Faults, AlongErrors,
    ::testing::Values(AlongError{"NoSuchRoute", R"({"route": "Rout", "distance": 5})", "no object at the path 'Rout'"},
                      AlongError{"NotARoute", R"({"route": "Bale", "distance": 5})", "the object 'Bale' has no SplinePath"},
                      AlongError{"BeyondTheEnd", R"({"route": "Route", "distance": 250})", "distance 250 lies outside the route 'Route' (0 to 200)"},
                      AlongError{"Negative", R"({"route": "Route", "distance": -1})", "distance -1 lies outside the route 'Route' (0 to 200)"},
                      AlongError{"NoDistance", R"({"route": "Route"})", "needs \"distance\", a distance in world units along the route"},
                      AlongError{"SideNotANumber", R"({"route": "Route", "distance": 5, "side": "left"})", "\"side\" must be a number, got a text (\"left\")"},
                      AlongError{"UnknownKey", R"({"route": "Route", "distance": 5, "offset": 1})", "unknown key 'offset' (it takes route, distance, side, height)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST_F(Splines, RoutesWithTheSameAnchorsShareASamplingButNotAcrossSpacingClosingOrPlace) {
    // Sampled routes are reused by exact key; each case must come out as if sampled afresh.
    const std::vector<glm::vec3> anchors = route->points();
    // A copy, because setPoints at the end rebuilds the route's path and a reference could then be
    // comparing the path with itself.
    const VertexPath original = route->path();
    // The last three cases differ from the first in a single setting, so a wrongly shared sampling
    // points to the setting that was left out of the key.
    const struct {
        const char* what;
        float spacing;
        bool closed;
        glm::vec3 at;
    } cases[] = {
        {"the same route", 0.5f, false, {0, 0, 0}},
        {"a finer spacing", 0.25f, false, {0, 0, 0}},
        {"closed", 0.5f, true, {0, 0, 0}},
        {"moved", 0.5f, false, {7, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SplinePath& other = scene->createObject(c.what).addComponent<SplinePath>();
        other.transform().setPosition(c.at);
        other.setPoints(anchors);
        other.setSpacing(c.spacing);
        other.setClosed(c.closed);
        std::vector<glm::vec3> world;
        // The component takes anchors relative to its object, while sampleSpline is given them in
        // world space, so the object's position is added by hand.
        for (glm::vec3 p : anchors) world.push_back(p + c.at);
        const VertexPath fresh(sampleSpline(world, c.closed, c.spacing), c.closed);
        // Exact equality of every point: a shared sampling has to be the very same result, not
        // merely a close one.
        EXPECT_EQ(other.path().points(), fresh.points());
        EXPECT_EQ(other.path().closed(), c.closed);
    }
    forgetSampledRoutes();
    // Setting the anchors again makes the route sample anew instead of answering with the path it
    // already holds.
    route->setPoints(anchors);
    EXPECT_EQ(route->path().points(), original.points()) << "sampled again once forgotten";
}
