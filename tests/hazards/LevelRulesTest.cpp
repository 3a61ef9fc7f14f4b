// The hazards' level rules: each fault the hooks would meet, or a spawner whose
// vehicles never meet a despawn trigger, is named; a sound layout passes.
#include "HazardFixture.h"
#include "hazards/HazardWarning.h"
#include "hazards/LevelRules.h"

using namespace testing_support;

namespace {

// These tests lay out a scene and read its problems without running a frame, so no spawner or
// trigger can alter the layout between building it and checking it.
class LevelRules : public HazardTest {
public:
    std::vector<engine::PrefabRef> templates(int n) {
        std::vector<engine::PrefabRef> out;
        // Takes the first n names in order. With n at 3, CarD is left out; an n above 4 still
        // yields four.
        for (const char* name : {"CarA", "CarB", "CarC", "CarD"})
            if (static_cast<int>(out.size()) < n) out.push_back(runtime().loader().prefab(name));
        return out;
    }
    // A spawner 40 units right of the road sending vehicles along -x, and a despawn trigger
    // 40 units left of it when `withExit`.
    game::CarInstantiate& spawner(bool withExit, int templateCount = 4, int direction = 5) {
        auto& at = scene().createObject("Spawner");
        at.transform().setPosition({40, 0, 60});
        auto& s = at.addComponent<game::CarInstantiate>();
        // The defaults, four templates and direction 5, make a valid spawner, so a test passes an
        // argument only for the fault it wants.
        s.Cars = templates(templateCount);
        s.direction = direction;
        if (withExit) {
            auto& exit = scene().createObject("Exit");
            exit.transform().setPosition({-40, 1, 60});
            auto& box = exit.addComponent<engine::BoxCollider>();
            box.setTrigger(true);
            // The box is 6 deep around z 60, covering 57 to 63, so vehicles leaving the spawner at
            // z 60 along -x run into it at x -40.
            box.setSize({2, 4, 6});
            exit.addComponent<game::CarInstExit>();
        }
        return s;
    }
    // A warning sign of `kind` naming `hazard`, with a plate unless told otherwise.
    game::HazardWarning& warn(engine::GameObject& hazard, const std::string& kind, bool plate = true) {
        // The sign's name is built from the hazard's, so a hazard has to be named before it is
        // warned about. The expected messages rely on this, as in 'WarnCrossing'.
        auto& sign = scene().createObject("Warn" + hazard.name());
        auto& w = sign.addComponent<game::HazardWarning>();
        w.kind = kind;
        w.hazard = &hazard;
        if (plate) w.plate = &sign.addComponent<engine::MeshRenderer>();
        return w;
    }
    std::string problems() {
        // Joins the messages one to a line. An empty string means no problems, and tests can
        // search the whole for one message.
        std::string all;
        for (const std::string& p : game::hazardLevelProblems(scene())) all += p + "\n";
        return all;
    }
};

}  // namespace

// This is the control for the fault table: the same helpers with their defaults, plus a sign for
// each hazard, must give no message.
TEST_F(LevelRules, ASoundLayoutHasNoProblems) {
    openLevel(1);
    warn(place("TestCrossing", {0, 0, 40}, "Crossing"), "crosswalk");
    warn(spawner(true).gameObject(), "crossroad");
    EXPECT_EQ(problems(), "");
}

// Each row builds one layout in a level of its own and names a message that must be among the
// problems found.
TEST_F(LevelRules, EachFaultIsNamedWithItsObject) {
    const struct {
        const char* fault;
        // The lambdas capture nothing and are handed the fixture, so they can sit in a table. They
        // reach the helpers through a LevelRules reference, which works because those helpers are
        // public; a derived test could not use protected ones that way.
        std::function<void(LevelRules&)> make;
        const char* message;
    } table[] = {
        {"a short pedestrian list",
         [](LevelRules& t) { t.place("TestCrossing", {0, 0, 40}, "Crossing").getComponent<game::CrossWalkBase>()->Humans.resize(3); },
         "'Crossing' (CrossWalk): lists 3 pedestrians in 'Humans'; it starts 4"},
        {"an exit pointing at a CrossWalk2", [](LevelRules& t) { t.place("TestCrossing2", {0, 0, 40}, "Crossing"); },
         "'Crossing/Exit' (CrossWalkExit): 'CrossWalk' points at 'Crossing', a CrossWalk2"},
        {"a spawner without a despawn trigger", [](LevelRules& t) { t.spawner(false); },
         "'Spawner' (CarInstantiate): no CarInstExit lies on the vehicles' path"},
        {"a trigger beside the path", [](LevelRules& t) {
             // Moving the trigger from z 60 to 70 makes its box cover 67 to 73, while the vehicles
             // pass at z 60. A trigger that exists but is missed must count the same as none.
             t.spawner(true);
             t.object("Exit").transform().setPosition({-40, 1, 70});
         },
         "'Spawner' (CarInstantiate): no CarInstExit lies on the vehicles' path"},
        {"three templates", [](LevelRules& t) { t.spawner(true, 3); }, "lists 3 templates in 'Cars'; it draws from 4"},
        {"a direction that moves nothing", [](LevelRules& t) { t.spawner(true, 4, 0); }, "direction 0 moves nothing"},
        {"two way points", [](LevelRules& t) {
             // Templates and direction are valid here, which leaves the two way points as the
             // shortage this row is after.
             auto& s = t.scene().createObject("Spawner3").addComponent<game::CarInstantiate3Way>();
             s.Cars = t.templates(4);
             s.direction = 5;
             s.WayPoints.emplace_back(&t.scene().createObject("Way").transform());
             s.WayPoints.emplace_back(&t.scene().createObject("Way").transform());
         },
         "'Spawner3' (CarInstantiate3Way): lists 2 way points in 'WayPoints'; it draws from 3"},
        {"a train point without a train", [](LevelRules& t) {
             // A sign is listed but the train is left unset, so the message must come from the
             // missing train and not from an empty sign list.
             auto& p = t.scene().createObject("Point").addComponent<game::TrainPoint>();
             p.RRSigns.emplace_back(&t.scene().createObject("Sign"));
         },
         "'Point' (TrainPoint): 'Train' names no object with a Train"},
        {"no railway signs", [](LevelRules& t) { t.scene().createObject("Point").addComponent<game::TrainPoint>(); },
         "lists 0 signs in 'RRSigns'; it lights 2"},
        {"a crosswalk no sign announces", [](LevelRules& t) { t.place("TestCrossing", {0, 0, 40}, "Crossing"); },
         "'Crossing' (CrossWalk): no warning sign (HazardWarning) announces it"},
        {"a street no sign announces", [](LevelRules& t) { t.spawner(true); },
         "'Spawner' (CarInstantiate): no warning sign (HazardWarning) announces it"},
        {"a railway no sign announces", [](LevelRules& t) { t.scene().createObject("Point").addComponent<game::TrainPoint>(); },
         "'Point' (TrainPoint): no warning sign (HazardWarning) announces it"},
        {"a sign of no known kind", [](LevelRules& t) { t.warn(t.place("TestCrossing", {0, 0, 40}, "Crossing"), "moose"); },
         "'WarnCrossing' (HazardWarning): kind 'moose' is none of crosswalk, crossroad, railway"},
        {"a sign without its plate", [](LevelRules& t) { t.warn(t.place("TestCrossing", {0, 0, 40}, "Crossing"), "crosswalk", false); },
         "'WarnCrossing' (HazardWarning): 'plate' names no MeshRenderer"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.fault);
        openLevel(1);
        row.make(*this);
        const std::string found = problems();
        // The search is for a part of the text because a layout can have more than one fault. The
        // rows without a sign, for example, also draw the message that nothing announces the
        // hazard.
        EXPECT_NE(found.find(row.message), std::string::npos) << found;
    }
}

// The lorry has the mover, the marker and a trigger like the other vehicles, but no "Car" tag, and
// the despawn trigger goes by that tag.
TEST_F(LevelRules, ATemplateThatCannotBeDespawnedIsNamed) {
    assets.write("prefabs/Lorry.json", R"({"components": [{"type": "EnvCar"}, {"type": "EnvCarCollider"},
      {"type": "BoxCollider", "isTrigger": true}]})");
    openLevel(1);
    auto& s = spawner(true);
    // The other three templates stay valid, so the message has to single out the bad one. It
    // counts from zero: item 2 is the third template.
    s.Cars[2] = runtime().loader().prefab("Lorry");
    EXPECT_NE(problems().find("'Cars' item 2 has no collider tagged \"Car\""), std::string::npos) << problems();
}
