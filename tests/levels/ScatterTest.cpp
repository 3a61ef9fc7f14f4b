// Scenery scattered along a route: as dense as asked, off every road and
// railway, clear of placed features and of each other, and the same for the
// same seed whatever seed the run was given.
#include <gtest/gtest.h>

#include "hazards/Train.h"
#include "levels/Scatter.h"
#include "path/PathComponents.h"
#include "path/RoutePieces.h"
#include "physics/PhysicsComponents.h"
#include "present/Presentation.h"
#include "scene/SceneLoader.h"
#include "support/TempAssets.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TempAssets;
using testing_support::TestRuntime;

namespace {

// Scene files name components by these strings, so a type used in the test scenes has to be
// registered here before they load.
void registerTypes(ComponentRegistry& r) {
    registerPathComponents(r);
    registerPresentationComponents(r);
    r.add<game::TrainPoint>("TrainPoint");
    r.add<game::Scatter>("Scatter");
}

// A 600-unit road with a bend, a cross road over it at 200, a railway at 400
// and a kiosk beside the road at 300.
std::string level(int seed, const std::string& scatter = "") {
    // The route is 250 + 83.8 + 83.8 + 180, about 598 units, as each 40 degree arc of radius 120
    // is 83.8 long. The `scatter` text goes in after the last field, so it must begin with a
    // comma. It may repeat a field given above, and the bad-field cases count on the later value
    // winning.
    return R"({"objects": [
      {"name": "Route", "route": {"pieces": [{"straight": 250}, {"arc": 40, "radius": 120}, {"arc": -40, "radius": 120}, {"straight": 180}]},
       "components": [{"type": "SplinePath", "spacing": 1}, {"type": "RoadStrip", "width": 9, "shoulderWidth": 1}]},
      {"name": "CrossRoad", "position": [0, 0, 200], "components": [{"type": "SplinePath", "points": [[-90, 0, 0], [90, 0, 0]]}, {"type": "RoadStrip", "width": 8}]},
      {"name": "Rail", "along": {"route": "/Route", "distance": 400}, "components": [{"type": "TrainPoint"}]},
      {"name": "Kiosk", "along": {"route": "/Route", "distance": 300, "side": 16}, "components": [{"type": "MeshRenderer", "shape": "box"}]},
      {"name": "Scenery", "components": [{"type": "Scatter", "route": "/Route", "seed": )" +
           std::to_string(seed) + R"(, "density": 20, "palette": ["Bush", "Bush", "Stone"], "near": 4, "far": 25, "clearance": 10, "spacing": 5)" +
           scatter + R"(}]}]})";
}

class ScatterScene : public ::testing::Test {
protected:
    ScatterScene() : assets("scatter"), rt(registerTypes, assets.root()) {
        // The scenes use the "along" and "route" keys, so both must be known to the loader before
        // the first load().
        addAlongKey(rt.runtime().loader());
        addRouteKey(rt.runtime().loader());
        assets.write("prefabs/Bush.json", R"({"components": [{"type": "MeshRenderer", "shape": "sphere"}]})");
        assets.write("prefabs/Stone.json", R"({"components": [{"type": "MeshRenderer", "shape": "box"}]})");
    }
    // Loads and awakes the scene; the error, empty when it loads.
    std::string load(const std::string& text) {
        const auto file = assets.write("scenes/Level.json", text);
        if (!rt.runtime().scenes().loadSceneFile(file)) return rt.runtime().scenes().lastError();
        // The loaded scene is only pending until this call. Making it active at once lets
        // scenery() read it without running a frame.
        rt.runtime().scenes().activatePending();
        return "";
    }
    // Needs a scene that loaded, with a "Scenery" object in it; the pieces are that object's
    // children, in the order they were placed.
    std::vector<glm::vec3> scenery() {
        std::vector<glm::vec3> out;
        Transform& parent = rt.runtime().activeScene()->find("Scenery")->transform();
        for (size_t i = 0; i < parent.childCount(); ++i) out.push_back(parent.child(i)->position());
        return out;
    }
    // Measured on the ground plane, so height makes no difference to the gaps.
    static float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

    // Declared before the runtime because members are built in this order and the runtime is given
    // this folder's root.
    TempAssets assets;
    TestRuntime rt;
};

}  // namespace

TEST_F(ScatterScene, PiecesStayOffTheRoadsTheRailwayTheFeaturesAndEachOther) {
    ASSERT_EQ(load(level(7)), "");
    Scene& s = *rt.runtime().activeScene();
    const auto pieces = scenery();
    auto& route = *s.find("Route")->getComponent<SplinePath>();
    auto& cross = *s.find("CrossRoad")->getComponent<SplinePath>();
    // 20 per 100 units asked; some spots are taken by the roads and the kiosk, most are not.
    EXPECT_EQ(pieces.size(), s.find("Scenery")->getComponent<game::Scatter>()->placed());
    EXPECT_GT(pieces.size(), 80u);
    // The most that 20 pieces per 100 units allow on a route of about 600; the lower limit leaves
    // room for spots that are taken.
    EXPECT_LE(pieces.size(), 120u);
    const glm::vec3 kiosk = s.find("Kiosk")->transform().position();
    const glm::vec3 rail = s.find("Rail")->transform().position();
    // The rail object is turned with the route, so its local x axis points across the road, which
    // is the way the track runs.
    const glm::vec3 railAcross = s.find("Rail")->transform().rotation() * glm::vec3(1, 0, 0);
    bool left = false, right = false, beyondNear = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const glm::vec3 p = pieces[i];
        const glm::vec3 onRoute = route.pointAtDistance(route.closestDistance(p), EndOfPath::Stop);
        const float off = flatDistance(p, onRoute);
        // Half the road's 9, its shoulder of 1 and the "near" of 4 make 9.5 from the centre line.
        // The far limit below starts from the same road edge: 5.5 + 25, with half a unit to spare.
        EXPECT_GE(off, 4.5f + 1 + 4 - 0.01f) << "piece " << i << " on the road";
        EXPECT_LE(off, 5.5f + 25 + 0.5f) << "piece " << i << " beyond far";
        beyondNear = beyondNear || off > 20;
        // The sign of the offset along the route's own right-hand direction tells the side, which
        // holds in the bend too.
        const float side = glm::dot(p - onRoute, route.rotationAtDistance(route.closestDistance(p), EndOfPath::Stop) * glm::vec3(1, 0, 0));
        (side < 0 ? left : right) = true;
        // Half the cross road's width of 8 plus "near" 4; this road sets no shoulder.
        EXPECT_GE(flatDistance(p, cross.pointAtDistance(cross.closestDistance(p), EndOfPath::Stop)), 4 + 4 - 0.01f) << "piece " << i << " on the cross road";
        EXPECT_GE(flatDistance(p, kiosk), 10 - 0.01f) << "piece " << i << " at the kiosk";
        const glm::vec2 along = glm::normalize(glm::vec2(railAcross.x, railAcross.z));
        const glm::vec2 off2 = glm::vec2(p.x - rail.x, p.z - rail.z);
        // The cross product with a unit vector is the distance to the endless line of the track,
        // not to the rail object. With the track along (1, 0), a piece at (30, 9) from it is 9
        // away.
        EXPECT_GE(std::abs(off2.x * along.y - off2.y * along.x), 8 - 0.01f) << "piece " << i << " on the railway";
        // Looking only at earlier pieces tests each pair once.
        for (size_t j = 0; j < i; ++j) EXPECT_GE(flatDistance(p, pieces[j]), 5 - 0.01f) << "pieces " << j << " and " << i;
    }
    // Keeps the limits above from being met by a layout that fills one side only or hugs the road.
    EXPECT_TRUE(left && right && beyondNear);
}

TEST_F(ScatterScene, TheSameSeedLaysTheSameSceneryWhateverTheRunsSeed) {
    ASSERT_EQ(load(level(7)), "");
    const auto first = scenery();
    // Changes the run's seed between two loads of the same text, so a layout that drew on it would
    // differ.
    rt.runtime().setSeed(99);
    ASSERT_EQ(load(level(7)), "");
    const auto again = scenery();
    ASSERT_EQ(again.size(), first.size());
    // Compared exactly, with no tolerance: the same seed has to repeat the same positions to the
    // last bit.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], again[i]) << "piece " << i;
    ASSERT_EQ(load(level(8)), "");
    const auto other = scenery();
    // The sizes are compared first because std::equal reads as many elements from `first` as
    // `other` has, and would run past the end of a shorter one.
    EXPECT_FALSE(other.size() == first.size() && std::equal(other.begin(), other.end(), first.begin())) << "another seed, another scene";
}

TEST_F(ScatterScene, ABadScatterNamesTheField) {
    struct Case {
        const char* extra;
        const char* expected;
    };
    // Each text overrides one field of a scatter that is otherwise valid, so the error can only be
    // about that field. "far" of 2, for example, falls below the "near" of 4.
    const Case cases[] = {
        {R"(, "far": 2)", "field 'far': must be more than near"},
        {R"(, "density": 0)", "field 'density'"},
        {R"(, "maxScale": 0.5)", "field 'maxScale'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        const std::string error = load(level(7, c.extra));
        EXPECT_NE(error.find("component 'Scatter' " + std::string(c.expected)), std::string::npos) << error;
    }
    std::string noPalette = level(7);
    // 25 is the length of the palette text being replaced, so the two must change together. If the
    // text is not found, replace() throws.
    noPalette.replace(noPalette.find(R"(["Bush", "Bush", "Stone"])"), 25, "[]");
    EXPECT_NE(load(noPalette).find("field 'palette': needs at least one template"), std::string::npos);
}
