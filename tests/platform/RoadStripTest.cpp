// Roads along a route: the surface covers the route edge to edge through
// bends, lines sit where they are asked to, and the road follows a route
// that changes shape.
#include <gtest/gtest.h>

#include <cmath>

#include "path/SplinePath.h"
#include "render/RoadStrip.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TestRuntime;

namespace {

const Color kAsphalt{0.3f, 0.3f, 0.3f, 1};
const Color kLine{1, 1, 1, 1};
const Color kDash{1, 1, 0, 1};

bool same(const Color& a, const Color& b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-6f))); }

// Whether a world point lies inside a piece's box (a hair of slack).
bool inside(const RoadStrip::Piece& p, glm::vec3 point) {
    const glm::vec3 local = glm::vec3(glm::inverse(p.model) * glm::vec4(point, 1));
    return glm::all(glm::lessThanEqual(glm::abs(local), glm::vec3(0.5f + 1e-4f)));
}

// A straight run, then a bend of about 90 degrees on a tight radius, then another straight.
std::vector<glm::vec3> bendingRoute() { return {{0, 0, 0}, {0, 0, 40}, {10, 0, 60}, {30, 0, 70}, {70, 0, 70}}; }

struct Fixture {
    TestRuntime rt{[](ComponentRegistry& r) {
        r.add<SplinePath>("SplinePath");
        r.add<RoadStrip>("RoadStrip");
    }};
    SplinePath* spline = nullptr;
    RoadStrip* road = nullptr;

    Fixture() {
        rt.activate([&](Scene& s) {
            GameObject& o = s.createObject("Route");
            o.transform().setPosition({5, 2, -3});  // points are local to the route's object
            spline = &o.addComponent<SplinePath>();
            spline->setPoints(bendingRoute());
            road = &o.addComponent<RoadStrip>();
            road->width = 8;
            road->color = kAsphalt;
            road->edgeColor = kLine;
            road->dashColor = kDash;
        });
    }
    std::vector<const RoadStrip::Piece*> withColor(const Color& c) {
        std::vector<const RoadStrip::Piece*> out;
        for (const auto& p : road->pieces())
            if (same(p.color, c)) out.push_back(&p);
        return out;
    }
};

}  // namespace

TEST(RoadStrips, SurfaceCoversTheRouteEdgeToEdgeThroughTheBend) {
    Fixture f;
    const VertexPath& path = f.spline->path();
    const auto surface = f.withColor(kAsphalt);
    ASSERT_FALSE(surface.empty());
    int missed = 0;
    for (float d = 0; d <= path.length(); d += 0.25f) {
        const glm::vec3 at = path.pointAtDistance(d, EndOfPath::Stop);
        const glm::vec3 fwd = path.directionAtDistance(d, EndOfPath::Stop);
        const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), fwd));
        // Just under the top, across the whole width: the outside of the bend is where gaps would open.
        for (float across : {-3.95f, -2.0f, 0.0f, 2.0f, 3.95f}) {
            const glm::vec3 point = at + right * across - glm::vec3(0, 0.01f, 0);
            bool covered = false;
            for (const auto* p : surface) covered = covered || inside(*p, point);
            if (!covered) ++missed;
        }
        // Nothing of the surface reaches far past the edge.
        const glm::vec3 beyond = at + right * 4.6f - glm::vec3(0, 0.01f, 0);
        for (const auto* p : surface) EXPECT_FALSE(inside(*p, beyond)) << "at " << d;
    }
    EXPECT_EQ(missed, 0);
}

TEST(RoadStrips, TopLiesAtTheRouteHeightPlusTheLift) {
    Fixture f;
    f.road->height = 0.05f;
    const glm::vec3 start = f.spline->path().pointAtDistance(1, EndOfPath::Stop);
    ASSERT_NEAR(start.y, 2.0f, 1e-4f);
    bool under = false, over = false;
    for (const auto* p : f.withColor(kAsphalt)) {
        under = under || inside(*p, start + glm::vec3(0, 0.04f, 0));
        over = over || inside(*p, start + glm::vec3(0, 0.06f, 0));
    }
    EXPECT_TRUE(under);
    EXPECT_FALSE(over);
}

TEST(RoadStrips, EdgeLinesRunAtTheirInsetAndTheCentreLineIsDashed) {
    Fixture f;
    f.road->edgeInset = 0.5f;
    f.road->dashLength = 3;
    f.road->dashGap = 4;
    const VertexPath& path = f.spline->path();
    const auto edges = f.withColor(kLine);
    const auto dashes = f.withColor(kDash);
    ASSERT_FALSE(edges.empty());
    // Every edge piece's centre is 3.5 units from the route, one on each side.
    int left = 0, right = 0;
    for (const auto* p : edges) {
        const glm::vec3 c(p->model[3]);
        const float d = path.closestDistance(c);
        const glm::vec3 at = path.pointAtDistance(d, EndOfPath::Stop);
        EXPECT_NEAR(glm::distance(glm::vec2(c.x, c.z), glm::vec2(at.x, at.z)), 3.5f, 0.05f);
        const glm::vec3 r = glm::cross(glm::vec3(0, 1, 0), path.directionAtDistance(d, EndOfPath::Stop));
        (glm::dot(c - at, r) > 0 ? right : left) += 1;
    }
    EXPECT_EQ(left, right);
    // A dash of 3 starts every 7 units: the centre line is painted where the period's first 3 units lie, bare elsewhere.
    ASSERT_FALSE(dashes.empty());
    for (float d = 0.2f; d < path.length() - 0.2f; d += 0.5f) {
        const float phase = std::fmod(d, 7.0f);
        if (std::abs(phase - 3) < 0.3f || phase < 0.3f || phase > 6.7f) continue;  // near a dash's end
        const glm::vec3 point = path.pointAtDistance(d, EndOfPath::Stop) + glm::vec3(0, 0.005f, 0);
        bool painted = false;
        for (const auto* p : dashes) painted = painted || inside(*p, point);
        EXPECT_EQ(painted, phase < 3) << "at " << d;
    }
}

TEST(RoadStrips, LinesWithoutColourAreLeftOut) {
    Fixture f;
    f.road->edgeColor.a = 0;
    f.road->dashColor.a = 0;
    EXPECT_TRUE(f.withColor(kLine).empty());
    EXPECT_TRUE(f.withColor(kDash).empty());
    EXPECT_FALSE(f.withColor(kAsphalt).empty());
}

TEST(RoadStrips, FollowTheRouteWhenItChangesShape) {
    Fixture f;
    const size_t before = f.withColor(kAsphalt).size();
    std::vector<glm::vec3> longer = bendingRoute();
    longer.push_back({70, 0, 170});
    f.spline->setPoints(longer);
    const auto surface = f.withColor(kAsphalt);
    EXPECT_GT(surface.size(), before + 40);
    const glm::vec3 end = f.spline->path().pointAtDistance(f.spline->path().length(), EndOfPath::Stop);
    bool covered = false;
    for (const auto* p : surface) covered = covered || inside(*p, end - glm::vec3(0, 0.01f, 0));
    EXPECT_TRUE(covered);
}
