// The truck on its route, the companion at the truck's speed, and the camera views.
#include "driving/CameraSwitcher.h"
#include "driving/RouteProgress.h"
#include "path/SplinePath.h"
#include "support/LevelFixture.h"

using namespace testing_support;

namespace {

// Fixture for tests that need a route of known length. The follower components keep the address of
// the path, which lives in the scene, so a route has to be built again after openLevel.
class Route : public LevelTest {
protected:
    engine::SplinePath& straightRoute(const std::string& name, float x) {
        auto& path = scene().createObject(name).addComponent<engine::SplinePath>();
        // The route is straight along z and 100 units long, so the z of an object on it is also
        // the distance it has travelled, and x tells which route it is on.
        path.setPoints({{x, 0, 0}, {x, 0, 50}, {x, 0, 100}});
        return path;
    }
};

}  // namespace

TEST_F(Route, TheTruckAndItsCompanionRunAlongTheirRoutesAtTheTrucksSpeed) {
    openLevel(1);
    follower().pathSource = &straightRoute("Route", 0);
    engine::GameObject& box = scene().createObject("Companion");
    box.setTag("FollowBox");
    box.transform().setEulerAngles({0, 45, 0});
    auto& twin = box.addComponent<game::PathFollower2>();
    twin.pathSource = &straightRoute("Side route", 4);
    box.addComponent<game::FollowBox>().pathFollower = &follower();
    // With the car controller on, it would write its own speed over the follower's; the test sets
    // the speed by hand and needs it to stay.
    car().setEnabled(false);
    player().playerstate = State::Playing;
    follower().speed = 10;
    frames(1);
    // Measured after a first frame, so that the jump onto the route does not count as distance.
    const float z0 = object("Truck").transform().position().z;
    run(1.0);
    EXPECT_NEAR(object("Truck").transform().position().z - z0, 10, 0.3);
    EXPECT_NEAR(box.transform().position().x, 4, 1e-3);
    // At speed 10 a frame at 60 a second covers about 0.17 units, so 0.4 lets the companion lag by
    // up to two frames but no more.
    EXPECT_NEAR(box.transform().position().z, object("Truck").transform().position().z, 0.4);
    EXPECT_NEAR(box.transform().eulerAngles().y, 45, 1e-3) << "the companion's rotation is its own";

    player().playerstate = State::Died;
    const glm::vec3 at = box.transform().position();
    frames(5);
    EXPECT_EQ(box.transform().position(), at) << "stopped whatever was copied";
    // The truck is moved off its route by hand. Its x returning to 0 shows that the follower
    // writes the position even when the truck makes no headway.
    object("Truck").transform().setPosition({3, 3, 3});
    frames(1);
    EXPECT_NEAR(object("Truck").transform().position().x, 0, 1e-3) << "pinned to its route even at speed 0";
}

TEST_F(Route, TheCameraSwitcherGivesTheSecondViewPriorityAndStaysSingle) {
    openLevel(1);
    auto* first = game::CameraSwitcher::intance.get();
    ASSERT_NE(first, nullptr);
    engine::GameObject& second = scene().createObject("Second switcher");
    second.addComponent<game::CameraSwitcher>();
    frames(1);
    EXPECT_EQ(game::CameraSwitcher::intance, first);
    EXPECT_EQ(scene().find("Second switcher"), nullptr) << "the newcomer's object is destroyed";

    auto& one = on<engine::VirtualCamera>("Cam1");
    auto& two = on<engine::VirtualCamera>("Cam2");
    // Repeating the call must not add up: the priorities are set to 0 and 1, not raised by one a
    // call.
    for (int i = 0; i < 3; ++i) first->SwitchPriority(true);
    EXPECT_EQ(one.priority, 0);
    EXPECT_EQ(two.priority, 1);
    first->SwitchPriority(false);
    EXPECT_EQ(one.priority, 1);
    EXPECT_EQ(two.priority, 0);

    openLevel(2);
    // The first switcher belonged to level 1, so the pointer taken at the start is not used here;
    // the static one is read again.
    EXPECT_EQ(&game::CameraSwitcher::intance->scene(), &scene()) << "the next scene's switcher takes over";
}

TEST_F(Route, TheRouteBarShowsTheShareOfTheWayToTheFinishLine) {
    openLevel(1);
    follower().pathSource = &straightRoute("Route", 0);
    // The line stands at 80 on a route of 100, so a share measured to the route's end would give
    // 0.4 where 0.5 is expected below.
    scene().createObject("FinishLine").transform().setPosition({0, 0, 80});
    engine::GameObject& bar = scene().createObject("Bar", &object("Canvas").transform());
    bar.addComponent<engine::RectTransform>();
    auto& slider = bar.addComponent<engine::Slider>();
    auto& progress = bar.addComponent<game::RouteProgress>();
    car().setEnabled(false);
    frames(1);
    EXPECT_EQ(progress.progress(), 0.0f) << "at the start";
    EXPECT_EQ(slider.value(), 0.0f);

    player().playerstate = State::Playing;
    follower().speed = 40;
    run(1.0);  // 40 of the 80 units to the line
    // One frame at speed 40 is 0.67 units, or 0.008 of the way, which is more than the tolerance:
    // a single frame too many or too few would fail here.
    EXPECT_NEAR(progress.progress(), 0.5f, 1e-3f);
    EXPECT_NEAR(slider.value(), 0.5f, 1e-3f);
    run(1.0);
    EXPECT_NEAR(slider.value(), 1.0f, 1e-3f) << "at the finish line";
    run(0.4);  // the run-out beyond the line
    // By now the truck is 96 units along, 1.2 times the way to the line, and the bar has to stay
    // at exactly 1.
    EXPECT_EQ(slider.value(), 1.0f);

    // Without a finish line the route's end is the goal.
    openLevel(2);
    follower().pathSource = &straightRoute("Route", 0);
    engine::GameObject& bar2 = scene().createObject("Bar", &object("Canvas").transform());
    bar2.addComponent<engine::RectTransform>();
    auto& slider2 = bar2.addComponent<engine::Slider>();
    bar2.addComponent<game::RouteProgress>();
    car().setEnabled(false);
    frames(1);
    player().playerstate = State::Playing;
    follower().speed = 50;
    run(1.0);
    // 50 of 100 units. Had the 80 of the first level's line been kept, this would read 0.625.
    EXPECT_NEAR(slider2.value(), 0.5f, 1e-3f);
}
