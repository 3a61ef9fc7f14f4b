// Purchase points paid off by the character on foot: the cost table, no
// payment once nothing is owed, the 0.7 s settling wait, two paying
// colliders, the special names and the name check.
#include <gtest/gtest.h>

#include "cargo/MoneyPoint.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"
#include "support/PhysicsScene.h"

using namespace testing_support;

namespace {

// A point at the origin, the character standing on it, "Showroom" closed.
const char* kPoint = R"({"objects": [
  {"name": "Systems", "components": [{"type": "ScoreManager", "scoreText": "/UI/Score"}, {"type": "AudioSource"},
     {"type": "SoundManager", "audio7": "cash"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [{"name": "Score", "components": [{"type": "Text"}]}]},
  {"name": "Showroom", "active": false},
  {"name": "Point", "components": [
     {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [3, 2, 3]},
     {"type": "MoneyPoint", "ObjName": "%NAME%", "MoneyCountObj": "/Point/Price", "OpenObj": "/Showroom", "waitPoint": "/Point",
      "whatIsPlayer": %MASK%}],
   "children": [{"name": "Price", "components": [{"type": "TextLabel3D"}]}]},
  {"name": "Porter", "tag": "Player", "layer": 3, "position": [%X%, 0, 0],
   "components": [{"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 2}]}
]})";

// Builds the one-point scene from the template above with a chosen name, price, purse and layer
// mask, and steps it with physics so the character's overlap drives the payment. Tests then read
// the outcome from three places: the progress store for the debt and the money, the price label,
// and whether the showroom became active. The store is filled before the scene loads.
class Paying : public ::testing::Test {
protected:
    Paying() {
        engine::log::setQuiet(true);
        // The payment depends on trigger contacts, so the runtime needs the physics stage before a
        // scene is stepped.
        p.runtime().addStage(engine::physicsStage());
        engine::setAudioOutput(&sound);
    }
    // Scenes are unloaded while the recorder is still attached, and the output is then cleared
    // because it points at a member that is about to be destroyed.
    ~Paying() override {
        p.runtime().scenes().unloadAll();
        engine::setAudioOutput(nullptr);
    }
    // The point's name doubles as the store key of its debt. A failed load only returns from this
    // helper, so the test body would carry on after the reported failure. The default mask has all
    // 32 bits set; a bracketed list of layers may be passed instead.
    void open(const std::string& name, int price, int money, float x = 0, const std::string& mask = "4294967295") {
        store().setInt(name, price);
        store().setInt("Money", money);
        std::string json = kPoint;
        json.replace(json.find("%NAME%"), 6, name);
        json.replace(json.find("%MASK%"), 6, mask);
        json.replace(json.find("%X%"), 3, std::to_string(x));
        const auto file = assets.write("scenes/Point.json", json);
        ASSERT_TRUE(p.runtime().scenes().loadSceneFile(file)) << p.runtime().scenes().lastError();
        p.runtime().scenes().activatePending();
    }
    engine::ProgressStore& store() { return p.runtime().store(); }
    engine::Scene& scene() { return *p.runtime().activeScene(); }
    // Returns null once the point is gone, which is how tests recognise an opened point.
    game::MoneyPoint* point() {
        engine::GameObject* o = scene().find("Point");
        return o ? o->getComponent<game::MoneyPoint>() : nullptr;
    }
    bool opened() { return scene().findByPath("Showroom")->activeSelf(); }
    // The label is a child of the point and is not checked for null, so call this only while the
    // point exists.
    std::string price() { return scene().find("Point/Price")->getComponent<engine::TextLabel3D>()->text(); }
    void run(double seconds, float dt = 1.0f / 60) { p.rt().run(seconds, dt); }

    // Declared before the runtime, which takes its root on construction; members are built in this
    // order and destroyed in reverse.
    TempAssets assets{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    SoundRecorder sound;
    PresentRuntime p{registerGame, assets.root()};
};

}  // namespace

// Each step takes 100 from both sides while something is owed. A price of 250 runs 150, 50, -50
// and stops there, so 1200 becomes 900 and the point stays closed because the debt did not land on
// 0.
TEST_F(Paying, TheCostTable) {
    const struct {
        const char* name;
        int price, money;
        int priceAfter, moneyAfter;
        bool opens;
        const char* shown;
    } table[] = {
        {"NewTruck01", 300, 1200, 0, 900, true, "$0"},
        {"NewTruck02", 250, 1200, -50, 900, false, "$-50"},  // overpaid: closed, and no more is taken
        {"Store1", 200, 1200, 0, 1000, false, "$0"},         // never opens by paying
        {"Level1", 300, 1200, 300, 1200, false, "$300"},      // shows its price, takes nothing
        {"Level2", 300, 1200, 300, 1200, false, "$300"},
        {"NewTruck03", 1000, 40, 900, 0, false, "$900"},     // one step takes 100, the money is set back to 0
        {"PaidTooMuch", -100, 1200, -100, 1200, false, "$-100"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        open(row.name, row.price, row.money);
        // Long enough for the 0.7 s wait and dozens of 0.05 s steps, so a debt that stops changing
        // has stopped by rule and not for lack of time.
        run(3);
        EXPECT_EQ(store().getInt(row.name), row.priceAfter);
        EXPECT_EQ(store().getInt("Money"), row.moneyAfter);
        EXPECT_EQ(opened(), row.opens);
        EXPECT_EQ(point() == nullptr, row.opens) << "an opened point is gone";
        if (!row.opens) {
            EXPECT_EQ(price(), row.shown);
        }
    }
    // The recorder is not cleared between rows, so this count covers the whole table.
    EXPECT_EQ(sound.count("cash"), 1) << "only the point that opened by paying sounds";
    EXPECT_FLOAT_EQ(sound.shots.front().volume, 0.2f);
}

// A zero price opens even the names that do not open by paying. The showroom is checked after one
// frame, the point's removal after a second.
TEST_F(Paying, APointWhosePriceReads0OpensAtItsFirstFrameWithoutASound) {
    for (const char* name : {"Store1", "Level1", "NewTruck01"}) {
        SCOPED_TRACE(name);
        open(name, 0, 1200);
        p.rt().frames(1);
        EXPECT_TRUE(opened());
        p.rt().frames(1);
        EXPECT_EQ(point(), nullptr);
        EXPECT_EQ(store().getInt("Money"), 1200);
    }
    EXPECT_EQ(sound.count("cash"), 0);
}

TEST_F(Paying, PaymentStartsOnTheFirstFrame07SecondsAfterTheCharacterEntered) {
    for (const float fps : {60.0f, 30.0f}) {
        SCOPED_TRACE(fps);
        const float dt = 1.0f / fps;
        open("NewTruck01", 1000, 1200);
        std::vector<std::string> hooks;
        // Added before the first frame so that the enter report cannot be missed.
        scene().find("Point")->addComponent<HookLog>(hooks);
        double entered = -1;
        while (entered < 0) {
            p.rt().frames(1, dt);
            if (countOf(hooks, "Point enter Porter") == 1) entered = p.runtime().time().time();
        }
        // Standing in the sphere pays nothing until the wait is over.
        while (p.runtime().time().time() < entered + 0.7 - 1e-6) {
            EXPECT_FALSE(point()->isfull) << "at " << p.runtime().time().time();
            EXPECT_EQ(point()->paidTime(), 0);
            p.rt().frames(1, dt);
        }
        EXPECT_TRUE(point()->isfull) << "on the first frame at or after the wait's end";
        EXPECT_EQ(store().getInt("NewTruck01"), 1000) << "the pay step needs 0.05 s of paying first";
    }
}

TEST_F(Paying, TwoPayingCollidersPayTwiceAsFast) {
    const auto stepsIn = [&](bool two) {
        // Debt and purse are far larger than the 4000 that forty steps take, so neither runs out
        // during the measurement.
        open("NewTruck01", 100000, 100000);
        if (two) {
            engine::GameObject& second = scene().createObject("Helper");
            second.setTag("Player");
            // Half a unit from the centre, well inside the trigger box, which reaches 1.5 units to
            // each side.
            second.transform().setPosition({0.5f, 0, 0});
            second.addComponent<engine::CharacterController>();
        }
        while (!point()->isfull) p.rt().frames(1);
        // Counting begins once paying has started, which keeps the settling wait out of the rate.
        const int before = store().getInt("NewTruck01");
        p.rt().frames(60);
        return (before - store().getInt("NewTruck01")) / 100;
    };
    const int one = stepsIn(false), two = stepsIn(true);
    EXPECT_EQ(one, 20) << "one step every 0.05 s";
    EXPECT_EQ(two, 40);
}

TEST_F(Paying, LeavingStopsThePaymentAtOnceAndOnlyTheMasksLayersCount) {
    open("NewTruck01", 1000, 1200);
    while (!point()->isfull) p.rt().frames(1);
    run(0.2);
    const int paid = store().getInt("NewTruck01");
    EXPECT_LT(paid, 1000);
    // Ten units away is clear of the box; the two frames of one physics step each that follow let
    // the exit be noticed.
    scene().find("Porter")->transform().setPosition({10, 0, 0});
    p.rt().frames(2, engine::Time::kFixedDeltaTime);
    EXPECT_FALSE(point()->isfull);
    // Ten more steps would fit in this time if payment went on.
    run(0.5);
    EXPECT_EQ(store().getInt("NewTruck01"), paid);

    // The mask filters the pay sphere but not the trigger, so the point reports itself ready while
    // its debt stays untouched.
    open("NewTruck02", 1000, 1200, 0, "[0, 1, 2, 4, 5]");  // not the character's layer 3
    run(2);
    EXPECT_TRUE(point()->isfull) << "the trigger volume sees the character";
    EXPECT_EQ(store().getInt("NewTruck02"), 1000) << "the pay sphere does not";
}

TEST_F(Paying, PayStepsLogAtDebugLevelOnly) {
    LogCapture log;
    open("NewTruck01", 1000, 1200);
    // Covers the settling wait and leaves about 0.8 s of paying, so pay steps do occur.
    run(1.5);
    EXPECT_GT(log.count(spdlog::level::debug, "Girdi"), 0);
    EXPECT_EQ(log.count(spdlog::level::info, "Girdi"), 0);
}

// The match is on the whole name and is case-sensitive: "Level" is refused but "Level1" passes,
// and so does "money".
TEST(MoneyPointName, MustNotBeEmptyNorOneOfTheGamesProgressKeys) {
    for (const char* bad : {"", "Money", "Level", "TotalScore", "FinishScore", "VaccineCount", "Fill", "isAct03"})
        EXPECT_TRUE(game::moneyPointNameError(bad).has_value()) << bad;
    for (const char* good : {"NewTruck01", "NewTruck03", "Store1", "Level1", "Level2", "money"})
        EXPECT_FALSE(game::moneyPointNameError(good).has_value()) << good;
    EXPECT_EQ(*game::moneyPointNameError("Money"),
              "'Money' is one of the game's progress keys; a money point needs a key of its own");
}

// Fills the template by hand because open() asserts that the load succeeds, while here it must
// fail. The mask and position only need to be valid JSON.
TEST_F(Paying, TheSceneLoaderRejectsAPointNamedAfterAProgressKey) {
    std::string json = kPoint;
    json.replace(json.find("%NAME%"), 6, "TotalScore");
    json.replace(json.find("%MASK%"), 6, "1");
    json.replace(json.find("%X%"), 3, "0");
    const auto file = assets.write("scenes/Point.json", json);
    EXPECT_FALSE(p.runtime().scenes().loadSceneFile(file));
    const std::string& error = p.runtime().scenes().lastError();
    EXPECT_NE(error.find("Point.json: object 'Point' component 'MoneyPoint' field 'ObjName': 'TotalScore' is one of the game's "
                         "progress keys"),
              std::string::npos)
        << error;
}
