// The garage as shipped, played with scripted touches in the headless game:
// the start screen's GARAGE button opens it, the character walks with the
// stick onto a purchase point, the price counts down to a truck on display,
// the truck is still bought after a restart, and BACK returns to the start.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameSetup.h"
#include "Options.h"
#include "cargo/MoneyPoint.h"
#include "particles/ParticleSystem.h"
#include "presentation.h"
#include "scene/Prefab.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

// Tests drive one game through queued pointer events and read the scene and the store back. The
// data folder outlives start() and goes only in TearDown, which is what lets a test restart the
// game and find its progress again.
class Garage : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(data);
    }
    // A launch of the game on the same data folder, at the start scene.
    void start() {
        // The old game goes before the new one is made, so two never share the data folder.
        // References into the old game, such as its scene or store, are dead from here on.
        game.reset();
        app::Options o;
        o.headless = true;
        o.dataDir = data;
        o.assets = TRUCKGAME_PACKAGED_DIR;  // as the build packages them beside the binary
        game = app::makeGame(o);
        std::string error;
        ASSERT_TRUE(app::loadFirstScene(*game, o, error)) << error;
    }
    Runtime& rt() { return *game->runtime; }
    Scene& scene() { return *rt().activeScene(); }
    // Steps by the game's clock, so that clock must be advancing or the loop never ends. The tiny
    // slack keeps a rounding error in the summed time from adding a frame: run(2.0) is about 120
    // frames.
    void run(double seconds) {
        const double end = rt().time().time() + seconds - 1e-9;
        while (rt().time().time() < end) rt().frame(1.0f / 60);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt().frame(1.0f / 60);
    }
    // A missing object is recorded as a failure and gives the corner (0, 0), so the test carries
    // on without reading through null. An object that is found must have a RectTransform.
    glm::vec2 centreOf(const std::string& path) {
        GameObject* o = scene().findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<RectTransform>()->screenRect().center() : glm::vec2(0);
    }
    // Press and release fall in separate frames, so the game sees the finger down before it lifts.
    // Callers read the active scene straight after, so a scene change set off by the tap must land
    // within the frames run here.
    void tap(glm::vec2 at) {
        rt().input().queue({PointerEvent::Kind::Down, 0, at});
        frames(1);
        rt().input().queue({PointerEvent::Kind::Up, 0, at});
        frames(2);
    }
    // False for a missing object as well as for an inactive one.
    bool shown(const std::string& path) {
        GameObject* o = scene().findByPath(path);
        return o && o->activeInHierarchy();
    }
    // From the start screen into the garage, by its button.
    void enterGarage() {
        // The limit turns a button that never appears into a failed assertion instead of an
        // endless loop.
        const double until = rt().time().time() + 20;  // the logo shows first
        while (!shown("Canvas/GarageButton") && rt().time().time() < until) frames(1);
        ASSERT_TRUE(shown("Canvas/GarageButton"));
        tap(centreOf("Canvas/GarageButton"));
        ASSERT_EQ(rt().scenes().activeSceneName(), "Garage");
        EXPECT_EQ(rt().scenes().activeSceneBuildIndex(), 20);
        frames(2);
    }
    // Holds the stick pushed towards `target` until the character stands there.
    void walkTo(glm::vec3 target) {
        // Held for the whole walk, so the scene must not change under it.
        Transform& porter = scene().find("Porter")->transform();
        const glm::vec2 from{540, 700};
        rt().input().queue({PointerEvent::Kind::Down, 0, from});
        frames(1);
        // Gives up after 600 frames, 10 s, without failing; the caller's checks on the price then
        // show it. Height is ignored, and stopping within 0.3 also keeps normalize from getting a
        // zero vector.
        for (int i = 0; i < 600; ++i) {
            const glm::vec3 to = target - porter.position();
            if (glm::length(glm::vec2(to.x, to.z)) < 0.3f) break;
            // World x and z become screen x and y. A target 3 along x and 4 along z gives (0.6,
            // 0.8) * 120 = (72, 96), so the finger moves to (612, 796).
            rt().input().queue({PointerEvent::Kind::Move, 0, from + glm::normalize(glm::vec2(to.x, to.z)) * 120.0f});
            frames(1);
        }
        // Lets go of the stick so the character stays on the point while the price counts down.
        rt().input().queue({PointerEvent::Kind::Up, 0, from});
        frames(1);
    }

    // The test's name keeps tests of one process apart. It can be read here because the fixture is
    // constructed while its test is current.
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("truckgame-garage-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<app::Game> game;
};

}  // namespace

TEST_F(Garage, ATruckPaidOffWithTheStickStaysBoughtAfterARestart) {
    enterGarage();
    ProgressStore& store = rt().store();
    ASSERT_EQ(store.getInt("Money"), 1200) << "the first launch's grant";
    ASSERT_EQ(store.getInt("NewTruck02"), 1000);
    EXPECT_FALSE(shown("Showroom/NewTruck02"));

    walkTo(scene().find("NewTruck02Point")->transform().position());
    run(0.7);
    // A reading taken part way, which money, label and fill must all match. With 400 left, the
    // money is 600, the label $400 and the fill 0.6.
    const int left = store.getInt("NewTruck02");
    EXPECT_LT(left, 1000) << "the price counts down while it stands there";
    EXPECT_EQ(store.getInt("Money") + 1000 - left, 1200);
    EXPECT_EQ(scene().find("NewTruck02Point/Price")->getComponent<TextLabel3D>()->text(), fmt::format("${}", left));
    EXPECT_FLOAT_EQ(scene().find("NewTruck02Point/Fill")->transform().localScale().x, 1 - left / 1000.0f) << "the fill shows the share paid";
    run(1.0);
    EXPECT_EQ(store.getInt("NewTruck02"), 0);
    EXPECT_EQ(store.getInt("Money"), 200);
    EXPECT_TRUE(shown("Showroom/NewTruck02")) << "the bought truck is on display";
    EXPECT_EQ(scene().find("NewTruck02Point"), nullptr);
    // The point is gone by now, so the burst is looked for among the roots and not under it.
    const GameObject* burst = nullptr;  // left behind by the point, among the scene's roots
    for (const GameObject* root : scene().rootObjects())
        if (root->name() == "Burst") burst = root;
    ASSERT_NE(burst, nullptr) << "the point bursts where it stood";
    // Either sign will do, as particles can still be in the air after the system stops playing.
    EXPECT_TRUE(burst->getComponent<ParticleSystem>()->isPlaying() || burst->getComponent<ParticleSystem>()->particleCount() > 0);
    EXPECT_EQ(scene().find("UI/Money/Value")->getComponent<Text>()->text(), "$200");
    EXPECT_FALSE(shown("Showroom/NewTruck01"));

    // This ends the game that `store` belongs to, so the checks below ask rt() for the new one.
    start();
    enterGarage();
    EXPECT_TRUE(shown("Showroom/NewTruck02")) << "still bought after a restart";
    EXPECT_FALSE(shown("Showroom/NewTruck01"));
    EXPECT_NE(scene().find("NewTruck01Point"), nullptr);
    EXPECT_EQ(rt().store().getInt("Money"), 200);

    tap(centreOf("UI/Back"));
    EXPECT_EQ(rt().scenes().activeSceneName(), "Start");
}

TEST_F(Garage, EachTruckOnDisplayHasColoursOfItsOwn) {
    enterGarage();
    // Writes the prices as paid without walking to the points. Leaving and coming back makes the
    // garage read them afresh.
    for (const char* key : {"NewTruck01", "NewTruck02", "NewTruck03"}) rt().store().setInt(key, 0);
    tap(centreOf("UI/Back"));
    enterGarage();
    std::vector<Color> cabs;
    for (const char* truck : {"NewTruck01", "NewTruck02", "NewTruck03"}) {
        ASSERT_TRUE(shown(std::string("Showroom/") + truck)) << truck;
        cabs.push_back(scene().findByPath(std::string("Showroom/") + truck + "/Turntable/Model/Cab")->getComponent<MeshRenderer>()->color());
    }
    // The player's truck is the model as its prefab paints it.
    GameObject* model = instantiate(scene(), *rt().loader().prefab("TruckModel"));
    ASSERT_NE(model, nullptr);
    const Color players = model->transform().find("Cab")->gameObject().getComponent<MeshRenderer>()->color();
    for (size_t i = 0; i < cabs.size(); ++i) {
        EXPECT_NE(cabs[i], players) << "truck " << i + 1 << " looks like the player's";
        // Starting at i + 1 compares each pair once and never a truck with itself.
        for (size_t j = i + 1; j < cabs.size(); ++j) EXPECT_NE(cabs[i], cabs[j]) << "trucks " << i + 1 << " and " << j + 1;
    }
}

TEST_F(Garage, TheStorePointIsPaidOffToNothingAndOpensOnTheNextVisit) {
    enterGarage();
    ProgressStore& store = rt().store();
    ASSERT_EQ(store.getInt("Store1"), 500) << "the garage's starting price";
    walkTo(scene().find("Store1Point")->transform().position());
    // Longer than the payment needs, so taking more than the price would show: 1200 - 500 leaves
    // 700.
    run(2.0);
    EXPECT_EQ(store.getInt("Store1"), 0);
    EXPECT_EQ(store.getInt("Money"), 700) << "paid off, then nothing more is taken";
    EXPECT_NE(scene().find("Store1Point"), nullptr) << "paying never opens the store";
    EXPECT_FALSE(shown("Showroom/Store1"));

    // Unlike a truck, the store shows only on a new visit. That visit must keep the 0 and not put
    // the starting price of 500 back.
    tap(centreOf("UI/Back"));
    enterGarage();
    EXPECT_TRUE(shown("Showroom/Store1")) << "a store point that reads 0 opens at its first frame";
    EXPECT_EQ(rt().store().getInt("Store1"), 0) << "and is not priced again";
    EXPECT_EQ(rt().store().getInt("Money"), 700);
}

TEST_F(Garage, TheTestCarsStandStillUntilAKeyIsPressed) {
    enterGarage();
    const char* cars[] = {"TestDrive/WheelCar", "TestDrive/RearDriveCar", "TestDrive/DriveBox"};
    // Time for the cars to settle, so that sinking onto their wheels isn't taken for driving when
    // the resting places are noted.
    run(2);
    glm::vec3 rest[3];
    for (int i = 0; i < 3; ++i) rest[i] = scene().findByPath(cars[i])->transform().position();
    run(2);
    for (int i = 0; i < 3; ++i) EXPECT_LT(glm::distance(scene().findByPath(cars[i])->transform().position(), rest[i]), 0.02f) << cars[i];
    // Both keys are held, so a car that answers to either one drives. A key stays down until it is
    // set to false.
    rt().input().setKey(Key::W, true);
    rt().input().setKey(Key::Up, true);
    run(1.5);
    rt().input().setKey(Key::W, false);
    rt().input().setKey(Key::Up, false);
    for (int i = 0; i < 3; ++i) {
        // Measured from the resting place along +z, the way forward here. The height check catches
        // a car that drops or is thrown up while it drives.
        const glm::vec3 now = scene().findByPath(cars[i])->transform().position();
        EXPECT_GT(now.z - rest[i].z, 0.3f) << cars[i] << " drives forward";
        EXPECT_LT(std::abs(now.y - rest[i].y), 0.3f) << cars[i] << " stays on the ground";
    }
}
