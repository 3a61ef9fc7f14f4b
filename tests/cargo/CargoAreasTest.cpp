// Loading and unloading areas, the store exit and the money burst, played in
// a level scene: the truck stands in a zone and the physics steps do the rest.
#include <map>

#include "cargo/AreaCount.h"
#include "cargo/CargoPoint.h"
#include "cargo/LoadingArea.h"
#include "cargo/MoneyParticles.h"
#include "cargo/StarCoinManager.h"
#include "cargo/StoreExit.h"
#include "cargo/UnLoadingArea.h"
#include "physics/Rigidbody.h"
#include "support/LevelFixture.h"

using namespace testing_support;

namespace {

constexpr float kStep = engine::Time::kFixedDeltaTime;  // frames of exactly one physics step

// Records the frame of the first trigger-stay report it gets: the frame a zone starts its work.
class StayProbe : public engine::Component {
public:
    uint64_t firstFrame = 0;
    double firstStep = 0;  // the physics time of the first report
    int stays = 0;
    void onTriggerStay(engine::Collider& other) override {
        if (!other.compareTag("Truck")) return;
        if (stays++ == 0) {
            firstFrame = time().frameCount();
            firstStep = time().time();
        }
    }
};

// The frame rates the grid and its timing must not depend on (two physics
// steps run before a landing at 10 fps and below), the reference first.
constexpr float kRates[] = {60, 30, 10, 5};

// The time from a zone's first physics step to the last landing: at 60 fps
// 96 steps of 0.1 s and a 0.05 s jump, about 9.65 s; at a slower rate the same
// to a frame. A landing shows on the first frame at or after its time, so a
// slower rate may only round it up to its own frame. The 60 fps figure comes first.
void expectTheSameTimeToAFrame(double& at60, double took, float fps) {
    if (fps == 60) {
        at60 = took;
        EXPECT_NEAR(took, 9.65, 0.03);
    }
    EXPECT_GT(took, at60 - 1.0 / 60 - 1e-4);
    EXPECT_LT(took, at60 + 1 / fps + 1e-4);
}

// The mount's grid for a full stock on an empty truck: item i (1 = first picked).
glm::vec3 truckGridSlot(int i) {
    const int band = (i - 1) / 2;
    return {1.5f + 1.5f * static_cast<float>((i - 1) % 2), 1.5f * static_cast<float>(band / 3), -3.0f * static_cast<float>(band % 3)};
}
// The shelf's grid: item i (1 = first taken off) lands in band (i + 1) / 2, first of a band at x -1.
glm::vec3 shelfGridSlot(int i) {
    const int band = (i + 1) / 2, row = (band - 1) % 3;
    return {i % 2 == 1 ? -1.0f : 0.0f, 0.75f * static_cast<float>((band - 1) / 3), -1.5f * static_cast<float>(2 - row)};
}

class CargoAreas : public LevelTest {
protected:
    CargoAreas() { open(); }

    // The level, with the mount's permanent first child, the stack's balance
    // body and a camera that sees the truck (stars start at its screen point).
    void open() {
        openLevel(1);
        scene().createObject("Base", &mount().transform());
        balanceBody = &scene().createObject("Balance").addComponent<engine::Rigidbody>();
        engine::GameObject& camera = scene().createObject("MainCamera");
        camera.setTag("MainCamera");
        camera.transform().setPosition({0, 8, -15});
        camera.addComponent<engine::Camera>();
    }

    engine::GameObject& mount() { return object("Truck/Mount"); }
    game::CargoPoint& counter() { return *mount().getComponent<game::CargoPoint>(); }

    // A stock of `count` items beside the truck, in a loading zone around it.
    game::LoadingArea& loadingZone(int count) {
        engine::GameObject& zone = volumeAtTruck("Untagged", "Loading");
        engine::GameObject& stock = scene().createObject("Stock");
        stock.transform().setPosition({8, 0, 0});
        for (int i = 0; i < count; ++i) scene().createObject("Item" + std::to_string(i + 1), &stock.transform());
        auto& area = zone.addComponent<game::LoadingArea>();
        area.Cargos = &stock.transform();
        area.cargoPoint = &mount();
        area.StackBalance = &balanceBody->gameObject();
        probe = &zone.addComponent<StayProbe>();
        return area;
    }

    // `count` items on the mount above its first child, tagged as cargo on the truck.
    void loadTruck(int count) {
        for (int i = 0; i < count; ++i) scene().createObject("Load" + std::to_string(i + 1), &mount().transform()).setTag("CargoOnTruck");
        counter().itemHoldingNo = count;
    }

    // An unloading zone around the truck with a shelf and the star counter.
    game::UnLoadingArea& unloadingZone() {
        engine::GameObject& shelf = scene().createObject("Shelf");
        shelf.transform().setPosition({10, 0, 0});
        shelfCounter = &shelf.addComponent<game::StoreCargos>();
        engine::GameObject& canvas = object("Canvas");
        auto& stars = scene().createObject("Stars", &canvas.transform()).addComponent<game::StarCoinManager>();
        auto& icon = uiObject(scene(), "StarIcon", &canvas.transform(), {0, 1}, {0, 1}, {0, 1}, {100, 100}, {40, -300});
        stars.target = &icon;
        stars.StarImgAnim = &icon.gameObject().addComponent<engine::Animator>();
        stars.m_parent = canvas.getComponent<engine::RectTransform>();
        stars.CoinPrefab = star;
        starManager = &stars;
        frames(2);  // the counter's place is read once the layout has run
        engine::GameObject& zone = volumeAtTruck("Untagged", "Unloading");
        auto& area = zone.addComponent<game::UnLoadingArea>();
        area.Cargos = &mount().transform();
        area.cargoPoint = &shelf;
        area.starManager = &stars;
        probe = &zone.addComponent<StayProbe>();
        return area;
    }

    std::vector<engine::GameObject*> childrenOf(const std::string& path) {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* c : object(path).transform().children())
            if (!c->gameObject().isBeingDestroyed()) out.push_back(&c->gameObject());
        return out;
    }
    int starsInFlight() {
        int n = 0;
        for (engine::GameObject* o : childrenOf("Canvas"))
            if (o->name() == "Star") ++n;
        return n;
    }

    // Runs frames of one physics step each until `done` holds, at most `limit` of them.
    template <class F>
    int stepUntil(F done, int limit = 2000) {
        int n = 0;
        while (!done() && n < limit) {
            frames(1, kStep);
            ++n;
        }
        return n;
    }

    engine::Rigidbody* balanceBody = nullptr;
    StayProbe* probe = nullptr;
    game::StoreCargos* shelfCounter = nullptr;
    game::StarCoinManager* starManager = nullptr;
    engine::PrefabRef star = [this] {
        assets.write("prefabs/Star.json", R"({"components": [{"type": "RectTransform"}]})");
        return runtime().loader().prefab("Star");
    }();
};

}  // namespace

TEST_F(CargoAreas, AFullStockLandsInTheMountsGridInRowsAndLayers) {
    loadingZone(96);
    std::map<int, engine::GameObject*> byOrder;  // item number (1 = first picked) to object
    for (int i = 0; i < 96; ++i) byOrder[96 - i] = &object("Stock/Item" + std::to_string(i + 1));
    stepUntil([&] { return childrenOf("Stock").empty(); });
    frames(3, kStep);  // the last landing

    EXPECT_EQ(counter().itemHoldingNo, 96);
    EXPECT_EQ(childrenOf("Truck/Mount").size(), 97u) << "every item and the first child";
    const struct {
        int item;
        glm::vec3 at;
    } slots[] = {{1, {1.5f, 0, 0}}, {2, {3, 0, 0}}, {3, {1.5f, 0, -3}}, {7, {1.5f, 1.5f, 0}}, {96, {3, 22.5f, -6}}};
    for (const auto& s : slots) {
        SCOPED_TRACE("item " + std::to_string(s.item));
        engine::GameObject& item = *byOrder[s.item];
        EXPECT_EQ(item.transform().parent(), &mount().transform());
        EXPECT_EQ(item.tag(), "CargoOnTruck");
        const glm::vec3 p = item.transform().localPosition();
        EXPECT_FLOAT_EQ(p.x, s.at.x);
        EXPECT_FLOAT_EQ(p.y, s.at.y);
        EXPECT_FLOAT_EQ(p.z, s.at.z);
    }
    EXPECT_EQ(sound.count("loading_pop"), 96);
    EXPECT_TRUE(balanceBody->isKinematic()) << "the stack is frozen while the truck stands in the zone";
}

// 96 steps of 0.1 s of stay, the last about 9.6 s after the first report, and
// its landing 0.05 s later; the next physics step lets the run go on.
TEST_F(CargoAreas, AFullStockLandsInTheSameGridAndTimeAtEveryFrameRate) {
    double at60 = 0;
    for (const float fps : kRates) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        open();
        const float dt = 1 / fps;
        loadingZone(96);
        std::map<int, engine::GameObject*> byOrder;
        for (int i = 0; i < 96; ++i) byOrder[96 - i] = &object("Stock/Item" + std::to_string(i + 1));
        for (int f = 0; f < 2000 && !childrenOf("Stock").empty(); ++f) frames(1, dt);
        expectTheSameTimeToAFrame(at60, runtime().time().time() - probe->firstStep, fps);
        EXPECT_EQ(counter().itemHoldingNo, 96);
        EXPECT_EQ(sound.count("loading_pop"), 96) << "one step per piece";
        EXPECT_EQ(childrenOf("Truck/Mount").size(), 97u);
        for (int i = 1; i <= 96; ++i) {
            const glm::vec3 p = byOrder[i]->transform().localPosition(), want = truckGridSlot(i);
            ASSERT_EQ(byOrder[i]->transform().parent(), &mount().transform()) << "item " << i;
            ASSERT_TRUE(glm::all(glm::lessThan(glm::abs(p - want), glm::vec3(1e-4f))))
                << "item " << i << " at " << p.x << ", " << p.y << ", " << p.z;
        }
        const double emptied = runtime().time().time();
        while (player().playerstate != State::Playing && runtime().time().time() < emptied + 1) frames(1, dt);
        EXPECT_LE(runtime().time().time(), emptied + dt + kStep + 1e-4) << "the run goes on at the next physics step";
        sound.shots.clear();
    }
}

// The same 96 steps off the truck: the same pay, the same shelf grid, and the
// last piece on the shelf at the same time to a frame.
TEST_F(CargoAreas, AFullStackComesOffForTheSamePayGridAndTimeAtEveryFrameRate) {
    double at60 = 0;
    for (const float fps : kRates) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        open();
        const float dt = 1 / fps;
        loadTruck(96);
        player().playerstate = State::Playing;
        unloadingZone();
        for (int f = 0; f < 2000 && childrenOf("Shelf").size() < 96; ++f) frames(1, dt);
        expectTheSameTimeToAFrame(at60, runtime().time().time() - probe->firstStep, fps);
        frames(3, dt);
        EXPECT_EQ(score().score, 960);
        EXPECT_EQ(shelfCounter->itemHoldingNo, 96);
        EXPECT_EQ(counter().itemHoldingNo, 0);
        EXPECT_EQ(sound.count("unloading_pop"), 96);
        for (int i = 1; i <= 96; ++i) {
            engine::GameObject& item = object("Shelf/Load" + std::to_string(97 - i));
            const glm::vec3 p = item.transform().localPosition(), want = shelfGridSlot(i);
            ASSERT_TRUE(glm::all(glm::lessThan(glm::abs(p - want), glm::vec3(1e-4f))))
                << "item " << i << " at " << p.x << ", " << p.y << ", " << p.z;
        }
        sound.shots.clear();
    }
}

// Over each zone, the pieces it has left to move, counted down as they go and
// hidden once it is done: the dock's stock, the store's load on the truck.
TEST_F(CargoAreas, EachZoneCountsThePiecesLeftToMove) {
    const auto countOn = [&](engine::GameObject& zone) -> engine::TextLabel3D& {
        auto& label = scene().createObject("Count", &zone.transform()).addComponent<engine::TextLabel3D>();
        zone.addComponent<game::AreaCount>().label = &label;
        return label;
    };
    game::LoadingArea& dock = loadingZone(3);
    engine::TextLabel3D& toLoad = countOn(dock.gameObject());
    dock.gameObject().getComponent<game::AreaCount>()->loading = &dock;
    frames(1, kStep);
    EXPECT_EQ(toLoad.text(), "3 TO LOAD");
    stepUntil([&] { return childrenOf("Stock").size() == 2; });
    EXPECT_EQ(toLoad.text(), "2 TO LOAD") << "a piece counts as loaded once it lands";
    stepUntil([&] { return childrenOf("Stock").empty(); });
    frames(1, kStep);
    EXPECT_FALSE(toLoad.gameObject().activeSelf()) << "hidden once the stock is used up";

    open();
    loadTruck(2);
    game::UnLoadingArea& store = unloadingZone();
    engine::TextLabel3D& toUnload = countOn(store.gameObject());
    store.gameObject().getComponent<game::AreaCount>()->unloading = &store;
    frames(1, kStep);
    EXPECT_EQ(toUnload.text(), "2 TO UNLOAD") << "the pieces above the mount's first child";
    stepUntil([&] { return childrenOf("Truck/Mount").size() == 1; });
    frames(1, kStep);
    EXPECT_FALSE(toUnload.gameObject().activeSelf());
}

TEST_F(CargoAreas, AStockThatDoesNotFitTheCounterLandsOffTheGridAndOneTooBigNeverLoads) {
    const struct {
        int stock, counterBefore;
        float firstX;  // where the first item lands; NAN: it never moves
    } table[] = {{30, 0, -97.5f}, {30, 66, 1.5f}, {97, 0, NAN}};
    for (const auto& row : table) {
        SCOPED_TRACE("stock " + std::to_string(row.stock) + " counter " + std::to_string(row.counterBefore));
        open();
        counter().itemHoldingNo = row.counterBefore;
        loadingZone(row.stock);
        engine::GameObject& first = object("Stock/Item" + std::to_string(row.stock));
        stepUntil([&] { return probe->stays >= 6; });
        frames(3, kStep);
        EXPECT_EQ(first.tag(), "CargoOnTruck") << "tagged at pickup, even when it cannot move";
        if (std::isnan(row.firstX)) {
            EXPECT_EQ(first.transform().parent(), &object("Stock").transform());
            EXPECT_EQ(counter().itemHoldingNo, row.counterBefore);
            EXPECT_EQ(sound.count("loading_pop"), 1) << "the sound still plays";
        } else {
            EXPECT_EQ(first.transform().parent(), &mount().transform());
            EXPECT_FLOAT_EQ(first.transform().localPosition().x, row.firstX);
            EXPECT_FLOAT_EQ(first.transform().localPosition().y, 16.5f) << "band 33, layer 11";
        }
        sound.shots.clear();
    }
}

TEST_F(CargoAreas, AStayOfExactlyOnePeriodLoadsOnTheSixthPhysicsStep) {
    loadingZone(3);
    stepUntil([&] { return probe->stays == 5; });
    EXPECT_EQ(counter().itemHoldingNo, 0) << "five steps of 0.02 s sum to just under 0.1 s";
    stepUntil([&] { return probe->stays == 6; });
    EXPECT_EQ(counter().itemHoldingNo, 1);
    EXPECT_EQ(childrenOf("Stock").size(), 3u) << "the item stays in the stock during its flight";
}

TEST_F(CargoAreas, AnEmptyAreaLetsTheRunGoOnButNeverRevivesAnEndedOne) {
    const struct {
        State before, after;
    } table[] = {{State::Prepare, State::Playing}, {State::Playing, State::Playing}, {State::Died, State::Died},
                 {State::PreFinish, State::PreFinish}, {State::Finish, State::Finish}, {State::Final, State::Final}};
    loadingZone(0);
    for (const auto& row : table) {
        SCOPED_TRACE(static_cast<int>(row.before));
        player().playerstate = row.before;
        frames(2, kStep);
        EXPECT_EQ(player().playerstate, row.after);
    }
    EXPECT_EQ(sound.count("loading_pop"), 0);
    EXPECT_TRUE(balanceBody->isKinematic());
    object("Loading").transform().setPosition({0, 0, 100});
    frames(2, kStep);
    EXPECT_FALSE(balanceBody->isKinematic()) << "released once the truck is out of the zone";
}

// The hold: a wait of 0.5 s started by the step in frame n ends on the first frame at or after t(n) + 0.5.
TEST_F(CargoAreas, TheUnloadingAreaHoldsTheTruckHalfASecondAfterItsFirstStepInside) {
    for (const float dt : {1.0f / 60, 1.0f / 30}) {
        SCOPED_TRACE(dt);
        open();
        loadTruck(4);
        player().playerstate = State::Playing;
        std::map<uint64_t, double> frameTime;
        unloadingZone();
        while (probe->stays == 0) {
            frames(1, dt);
            frameTime[runtime().time().frameCount()] = runtime().time().time();
        }
        const double holdAt = frameTime[probe->firstFrame] + 0.5;
        for (;;) {
            follower().speed = 10;  // the throttle keeps driving until the hold
            frames(1, dt);
            if (player().playerstate == State::Prepare) break;
            ASSERT_LT(runtime().time().time(), holdAt + 1e-6) << "held too late";
        }
        EXPECT_GE(runtime().time().time(), holdAt - 1e-6) << "held too early";
    }
}

TEST_F(CargoAreas, EachPieceOffTheTruckPaysTenAndFliesOneStarToTheCounter) {
    loadTruck(6);
    unloadingZone();
    engine::GameObject& top = object("Truck/Mount/Load6");
    stepUntil([&] { return score().score == 10; });
    EXPECT_EQ(top.tag(), "Untagged") << "off the truck: a crash does not spill it";
    EXPECT_EQ(starsInFlight(), 1);
    EXPECT_EQ(shelfCounter->itemHoldingNo, 1);
    EXPECT_EQ(counter().itemHoldingNo, 5);
    stepUntil([&] { return childrenOf("Truck/Mount").size() == 1; });
    frames(3, kStep);
    EXPECT_EQ(score().score, 60);
    EXPECT_EQ(sound.count("unloading_pop"), 6);
    EXPECT_EQ(childrenOf("Shelf").size(), 6u);
    EXPECT_EQ(childrenOf("Truck/Mount")[0]->name(), "Base") << "the first child never leaves";
    // The shelf's grid: bands of two side by side (the offset cycles 1, 2, 0), three bands a layer.
    const struct {
        const char* name;
        glm::vec3 at;
    } slots[] = {{"Load6", {-1, 0, -3}}, {"Load5", {0, 0, -3}}, {"Load4", {-1, 0, -1.5f}}, {"Load1", {0, 0, 0}}};
    for (const auto& s : slots) {
        SCOPED_TRACE(s.name);
        const glm::vec3 p = object(std::string("Shelf/") + s.name).transform().localPosition();
        EXPECT_FLOAT_EQ(p.x, s.at.x);
        EXPECT_FLOAT_EQ(p.y, s.at.y);
        EXPECT_FLOAT_EQ(p.z, s.at.z);
    }
    // Each star arrives 0.5 s after it started and pulses the counter for 0.2 s.
    run(0.75, kStep);
    EXPECT_EQ(starsInFlight(), 0);
    EXPECT_FALSE(starManager->StarImgAnim->getBool("isAddScore"));
}

TEST_F(CargoAreas, AStarPulsesTheCounterOnArrivalAndForAFifthOfASecond) {
    loadTruck(1);
    unloadingZone();
    stepUntil([&] { return score().score == 10; });
    const double started = runtime().time().time();
    stepUntil([&] { return starsInFlight() == 0; });
    EXPECT_NEAR(runtime().time().time() - started, 0.5, kStep + 1e-6);
    EXPECT_TRUE(starManager->StarImgAnim->getBool("isAddScore"));
    const double arrived = runtime().time().time();
    stepUntil([&] { return !starManager->StarImgAnim->getBool("isAddScore"); });
    EXPECT_NEAR(runtime().time().time() - arrived, 0.2, kStep + 1e-6);
}

TEST_F(CargoAreas, AMountWithOnlyItsFirstChildIsNeitherHeldNorUnloaded) {
    player().playerstate = State::Playing;
    unloadingZone();
    run(1.0, kStep);
    EXPECT_EQ(player().playerstate, State::Playing);
    EXPECT_EQ(score().score, 0);
    EXPECT_EQ(sound.count("unloading_pop"), 0);
}

TEST_F(CargoAreas, ACrashInsideTheUnloadingAreaIsNotUndone) {
    loadTruck(20);
    player().playerstate = State::Playing;
    unloadingZone();
    stepUntil([&] { return score().score == 30; });
    player().playerstate = State::Died;
    run(1.0, kStep);
    EXPECT_EQ(player().playerstate, State::Died) << "the hold never resumes a dead run";
}

TEST_F(CargoAreas, PastTheShelfsLastSlotNothingIsPaidAndNothingHolds) {
    loadTruck(97);  // one more than an area's lifetime of 96
    unloadingZone();
    stepUntil([&] { return childrenOf("Truck/Mount").size() == 2; }, 3000);
    frames(3, kStep);
    EXPECT_EQ(score().score, 960);
    EXPECT_EQ(shelfCounter->itemHoldingNo, 96);
    // The last slot: band 48 of layer 15, at the far end.
    const glm::vec3 last = object("Shelf/Load2").transform().localPosition();
    EXPECT_FLOAT_EQ(last.y, 11.25f);
    EXPECT_FLOAT_EQ(last.z, 0);
    run(0.6, kStep);  // the holds of the last steps run out
    player().playerstate = State::Playing;
    const long sounds = sound.count("unloading_pop");
    run(2.0, kStep);
    EXPECT_EQ(score().score, 960);
    EXPECT_EQ(sound.count("unloading_pop"), sounds);
    EXPECT_EQ(player().playerstate, State::Playing) << "the truck may drive on with what is left";
}

TEST_F(CargoAreas, TheStoreExitEmptiesTheCounterAndPlaysTheMoneySoundOnceASecond) {
    loadTruck(3);
    engine::GameObject& fountain = scene().createObject("Fountain");
    fountain.setActive(false);
    engine::GameObject& gate = scene().createObject("Gate");
    auto& exit = gate.addComponent<game::StoreExit>();
    exit.cargosPoint = &mount();
    exit.moneyFountain = &fountain;
    auto& box = gate.addComponent<engine::BoxCollider>();
    box.setSize({6, 6, 1});
    box.setTrigger(true);
    const auto pass = [&] {
        gate.transform().setPosition(object("Truck").transform().position());
        frames(2, kStep);
        gate.transform().setPosition({0, 0, 100});
        frames(2, kStep);
    };
    pass();
    EXPECT_EQ(counter().itemHoldingNo, 0);
    EXPECT_TRUE(fountain.activeSelf());
    EXPECT_EQ(sound.count("cash"), 1);
    EXPECT_FLOAT_EQ(sound.shots.back().volume, 0.4f);
    EXPECT_EQ(store().getInt("moneyFSound"), 1);
    run(0.5, kStep);
    pass();  // within the second: locked
    EXPECT_EQ(sound.count("cash"), 1);
    run(0.5, kStep);
    EXPECT_EQ(store().getInt("moneyFSound"), 0) << "the first pass releases the lock a second after it";
    run(1.0, kStep);
    pass();
    EXPECT_EQ(sound.count("cash"), 2);
}

TEST_F(CargoAreas, ASecondBurstWithinThreeSecondsIsStillStoppedByTheFirstWait) {
    engine::GameObject& o = scene().createObject("Burst");
    auto& ps = o.addComponent<engine::ParticleSystem>();
    auto& control = o.addComponent<game::PSControl>();
    frames(1);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FLOAT_EQ(ps.main().simulationSpeed, 2);
    control.partWork(1.5f);
    EXPECT_FLOAT_EQ(ps.main().duration, 1.5f);
    run(2.0);
    control.partWork(4);
    EXPECT_TRUE(ps.isPlaying());
    run(0.95);
    EXPECT_TRUE(ps.isPlaying());
    run(0.1);
    EXPECT_FALSE(ps.isPlaying()) << "3 s after the first call, 1 s into the second burst";
    ps.play();
    run(1.9);
    EXPECT_TRUE(ps.isPlaying());
    run(0.1);
    EXPECT_FALSE(ps.isPlaying()) << "and once more 3 s after the second call";
}

TEST_F(CargoAreas, AStockLargerThanTheTrucksGridRejectsTheScene) {
    std::string items;
    for (int i = 0; i < 97; ++i) items += std::string(i ? ", " : "") + "{\"name\": \"Box" + std::to_string(i) + "\"}";
    const auto file = assets.write("scenes/Stock.json", R"({"objects": [
      {"name": "Mount", "components": [{"type": "CargoPoint"}]},
      {"name": "Stock", "children": [)" + items + R"(]},
      {"name": "Zone", "components": [{"type": "LoadingArea", "Cargos": "/Stock", "cargoPoint": "/Mount"}]}]})");
    engine::Scene built(runtime(), "Stock", 0);
    try {
        runtime().loader().buildSceneFile(built, file);
        FAIL() << "the scene loaded";
    } catch (const engine::SceneLoadError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Stock.json"), std::string::npos) << message;
        EXPECT_NE(message.find("field 'Cargos': a stock of 97 is more than the 96 slots"), std::string::npos) << message;
    }
}
