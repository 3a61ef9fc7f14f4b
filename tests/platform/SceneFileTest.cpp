// Scene and prefab files: what a good file builds, and the message each kind
// of bad file gives.
#include <gtest/gtest.h>

#include "scene/PrefabData.h"
#include "scene/Scene.h"
#include "scene/SceneLoader.h"
#include "support/TempAssets.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TempAssets;
using testing_support::TestRuntime;

namespace {

// Holds a field of each kind these tests write in JSON: number, flag, text, vector, colour,
// references to an object and to a component, prefabs alone and in a list, and action bindings.
// The defaults matter, since a key left out of a file leaves them in place: a count of 0 shows
// that neither a file nor an action touched it.
struct Probe : Component {
    int count = 0;
    float speed = 1;
    bool on = false;
    std::string label;
    glm::vec3 offset{0};
    Color tint{1};
    Ref<GameObject> target;
    Ref<Probe> partner;
    PrefabRef spawn;
    std::vector<PrefabRef> spawns;
    std::vector<ActionBinding> clicks;
    // Adds one to the count, so a test can read off the target how often a binding was invoked.
    void Ping() { ++count; }
    // The texts are the keys a scene file uses; a key not listed here is refused as an unknown
    // field, as the case with 'cout' checks. The action is registered by name as well, and a
    // binding names it in its "action" key, so 'Pong' fails where 'Ping' works.
    static void fields(FieldList<Probe>& f) {
        f("clicks", &Probe::clicks).action("Ping", &Probe::Ping);
        f("count", &Probe::count)("speed", &Probe::speed)("on", &Probe::on)("label", &Probe::label);
        f("offset", &Probe::offset)("tint", &Probe::tint)("target", &Probe::target)("partner", &Probe::partner);
        f("spawn", &Probe::spawn)("spawns", &Probe::spawns);
    }
};

void registerProbe(ComponentRegistry& r) { r.add<Probe>("Probe"); }

class SceneFiles : public ::testing::Test {
protected:
    // The running test's name is handed to TempAssets, so tests do not share one asset name. A
    // fixture is constructed while its test is current, so current_test_info() is not null here.
    SceneFiles() : assets(::testing::UnitTest::GetInstance()->current_test_info()->name()), rt(registerProbe, assets.root()) {}

    // Builds the file into a fresh scene; returns the error text, or "" on success.
    std::string build(const std::string& text, std::unique_ptr<Scene>* out = nullptr) {
        // Each call overwrites the same Test.json, so one test can build several texts in turn,
        // and the messages name that file.
        const auto file = assets.write("scenes/Test.json", text);
        auto scene = std::make_unique<Scene>(rt.runtime(), "Test", 0);
        // Only SceneLoadError is turned into text; another exception escapes and fails the test.
        // On the error path the half-built scene is destroyed when its unique_ptr leaves scope,
        // and *out is not touched.
        try {
            rt.runtime().loader().buildSceneFile(*scene, file);
        } catch (const SceneLoadError& e) {
            return e.what();
        }
        // Without an out pointer the scene is destroyed on return, which is enough for tests that
        // want only the error text.
        if (out) *out = std::move(scene);
        return "";
    }

    // Must stay above rt: members are constructed in the order they are declared, and rt takes
    // assets.root(). Destruction runs the other way, so the runtime goes before the assets it was
    // given.
    TempAssets assets;
    TestRuntime rt;
};

}  // namespace

TEST_F(SceneFiles, AGoodFileBuildsObjectsFieldsReferencesAndTemplateCopies) {
    assets.write("prefabs/Lamp.json", R"({
        "name": "Lamp", "tag": "breakeLamp",
        "components": [{"type": "Probe", "count": 1, "target": "Bulb"}],
        "children": [{"name": "Bulb", "position": [0, 1, 0]}]
    })");
    std::unique_ptr<Scene> scene;
    // An ASSERT, because the scene pointer is filled only on success and the lines below
    // dereference it. "/Radar" is named before Radar appears in the file, so this also covers a
    // reference to a later object.
    ASSERT_EQ(build(R"({"objects": [
        {"name": "Truck", "tag": "Truck", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Probe", "count": 12, "speed": 2.5, "on": true, "label": "hi",
                         "offset": [0, 1, 0], "tint": "#ff0000", "partner": "/Radar",
                         "spawn": "Lamp", "spawns": ["Lamp", "Lamp"]}],
         "children": [{"prefab": "Lamp", "name": "LeftLamp", "position": [-1, 0, 0],
                       "components": [{"type": "Probe", "count": 7}]}]},
        {"name": "Radar", "active": false, "components": [{"type": "Probe"}]}
    ]})", &scene), "");
    GameObject* truck = scene->findByPath("Truck");
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->tag(), "Truck");
    EXPECT_EQ(truck->layer(), 3);
    EXPECT_NEAR(truck->transform().eulerAngles().y, 90, 1e-3);
    auto* p = truck->getComponent<Probe>();
    EXPECT_EQ(p->count, 12);
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->on);
    EXPECT_EQ(p->label, "hi");
    // Six hex digits give red, green and blue; alpha comes out as 1.
    EXPECT_EQ(p->tint, Color(1, 0, 0, 1));
    ASSERT_TRUE(p->partner);
    EXPECT_EQ(p->partner->gameObject().name(), "Radar");
    EXPECT_FALSE(p->partner->gameObject().activeSelf());
    ASSERT_TRUE(p->spawn);
    EXPECT_EQ(p->spawn->name, "Lamp");
    // The same prefab listed twice stays two entries; duplicates are not merged.
    EXPECT_EQ(p->spawns.size(), 2u);

    // The copy is found under the name its scene entry gives, while the tag, which the entry
    // leaves out, still comes from the template.
    GameObject* lamp = scene->findByPath("Truck/LeftLamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->tag(), "breakeLamp");
    EXPECT_EQ(lamp->getComponents<Probe>().size(), 1u) << "the copy's entry sets fields of the template's component";
    EXPECT_EQ(lamp->getComponent<Probe>()->count, 7);
    ASSERT_TRUE(lamp->getComponent<Probe>()->target) << "a relative path inside a template names its own child";
    EXPECT_EQ(lamp->getComponent<Probe>()->target->name(), "Bulb");
    // The truck stands at (1, 2, 3) and is turned 90 degrees about y, which takes the lamp's local
    // (-1, 0, 0) to (0, 0, 1). Added to the truck's position that gives (1, 2, 4); without the
    // turn it would be (0, 2, 3).
    EXPECT_NEAR(glm::distance(lamp->transform().position(), glm::vec3(1, 2, 4)), 0, 1e-4) << "turned with the truck";
}

TEST_F(SceneFiles, AnActionBindingCallsTheNamedMethodOfTheComponentOnThatObject) {
    std::unique_ptr<Scene> scene;
    // Both objects carry a Probe with a Ping action, so the test can tell whether a binding
    // reaches the object it names or the one that holds it.
    ASSERT_EQ(build(R"({"objects": [
        {"name": "Button", "components": [{"type": "Probe", "clicks": [{"object": "/Level", "component": "Probe", "action": "Ping"}]}]},
        {"name": "Level", "components": [{"type": "Probe", "count": 10}]}
    ]})", &scene), "");
    auto* button = scene->findByPath("Button")->getComponent<Probe>();
    ASSERT_EQ(button->clicks.size(), 1u);
    button->clicks[0].invoke();
    button->clicks[0].invoke();
    // Level starts at 10 and two invocations bring it to 12, while the button's own count stays at
    // 0.
    EXPECT_EQ(scene->findByPath("Level")->getComponent<Probe>()->count, 12);
    EXPECT_EQ(button->count, 0);
}

TEST_F(SceneFiles, ATemplatesPathsFromTheSceneRootsResolveInTheSceneThatPlacesTheCopy) {
    // The HUD comes after the copy in the file: references wait for the whole scene.
    assets.write("prefabs/Systems.json", R"({"name": "Systems", "components": [{"type": "Probe", "target": "/Hud/Speed", "partner": "Own"}],
                                            "children": [{"name": "Own", "components": [{"type": "Probe"}]}]})");
    std::unique_ptr<Scene> scene;
    // The template mixes both kinds of path: "/Hud/Speed" starts at the roots of the scene that
    // places the copy, and "Own" starts at the copy itself. Neither the Hud nor its child is part
    // of the template.
    ASSERT_EQ(build(R"({"objects": [{"prefab": "Systems"}, {"name": "Hud", "children": [{"name": "Speed"}]}]})", &scene), "");
    auto* probe = scene->findByPath("Systems")->getComponent<Probe>();
    EXPECT_EQ(probe->target.get(), scene->findByPath("Hud/Speed"));
    EXPECT_EQ(probe->partner.get(), scene->findByPath("Systems/Own")->getComponent<Probe>());
}

TEST_F(SceneFiles, ACopyMadeAtRunTimeIsAwokenWithItsFieldsSet) {
    // Notes inside awake() whether the reference was already resolved, which a look at the
    // finished copy could not tell. The key "count" fills the member seen, whose -1 stands for a
    // value that was never set.
    struct SeesItsField : Component {
        int seen = -1;
        Ref<GameObject> target;
        bool targetSeen = false;
        static void fields(FieldList<SeesItsField>& f) { f("count", &SeesItsField::seen)("target", &SeesItsField::target); }
        void awake() override { targetSeen = static_cast<bool>(target); }
    };
    // The type is registered after the runtime is built but before the template that names it is
    // asked for; otherwise Coin would hold an unknown component.
    rt.registry().add<SeesItsField>("SeesItsField");
    assets.write("prefabs/Coin.json", R"({"name": "Coin", "components": [{"type": "SeesItsField", "count": 5, "target": "Shine"}],
                                         "children": [{"name": "Shine"}]})");
    Scene& s = rt.activate([](Scene&) {});
    PrefabRef coin = rt.runtime().loader().prefab("Coin");
    // No frame is run between this call and the checks, so awake() has to have run within
    // instantiate itself, after the fields and the reference were filled.
    GameObject* copy = instantiate(s, *coin, glm::vec3(0, 0, 9));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getComponent<SeesItsField>()->seen, 5);
    EXPECT_TRUE(copy->getComponent<SeesItsField>()->targetSeen);
    EXPECT_EQ(copy->transform().position().z, 9.0f);
}

// One bad input with the pieces its message must contain. The pieces are searched for separately,
// so their order in the message is not checked.
struct BadFile {
    // Also becomes the test's name once other characters are turned into '_', so two cases must
    // still differ after that change.
    const char* what;
    const char* scene;
    const char* prefab;  // written as prefabs/Loop.json when set
    std::vector<const char*> expected;
};

// Adds the parameter to the SceneFiles fixture, so each case gets its own assets and runtime and
// can use build().
class BadSceneFiles : public SceneFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSceneFiles, GiveOneMessageNamingTheFileObjectComponentAndField) {
    const BadFile& c = GetParam();
    // Written before build(), because the scene may place this template and the loader reads it
    // then.
    if (c.prefab) assets.write("prefabs/Loop.json", c.prefab);
    const std::string error = build(c.scene);
    ASSERT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    // EXPECT rather than ASSERT, so that one run lists all the pieces a message lacks.
    for (const char* e : c.expected) EXPECT_NE(error.find(e), std::string::npos) << "'" << e << "' missing from: " << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneFiles,
    ::testing::Values(
        BadFile{"unknown component", R"({"objects": [{"name": "Truck", "components": [{"type": "Nope"}]}]})", nullptr,
                {"Test.json", "object 'Truck'", "unknown component 'Nope'"}},
        BadFile{"unknown field", R"({"objects": [{"name": "Truck", "components": [{"type": "Probe", "cout": 1}]}]})",
                nullptr, {"Test.json", "object 'Truck'", "component 'Probe'", "field 'cout'", "unknown field", "count"}},
        BadFile{"wrong type", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "count": "x"}]}]}]})",
                nullptr, {"object 'A/B'", "component 'Probe'", "field 'count'", "expected a whole number", "a text"}},
        BadFile{"fraction for an int", R"({"objects": [{"name": "T", "components": [{"type": "Probe", "count": 1.5}]}]})",
                nullptr, {"field 'count'", "expected a whole number"}},
        BadFile{"bad vector", R"({"objects": [{"name": "T", "components": [{"type": "Probe", "offset": [1, 2]}]}]})",
                nullptr, {"field 'offset'", "[x, y, z]"}},
        BadFile{"dangling reference", R"({"objects": [{"name": "T", "components": [{"type": "Probe", "target": "Missing/Thing"}]}]})",
                nullptr, {"object 'T'", "component 'Probe'", "field 'target'", "no object at the path 'Missing/Thing'"}},
        BadFile{"reference to an object without the component", R"({"objects": [{"name": "T", "components": [{"type": "Probe", "partner": "Bare"}]}, {"name": "Bare"}]})",
                nullptr, {"field 'partner'", "'Bare' has no component"}},
        BadFile{"action the component lacks", R"({"objects": [{"name": "B", "components": [{"type": "Probe", "clicks": [{"object": "B", "component": "Probe", "action": "Pong"}]}]}]})",
                nullptr, {"field 'clicks'", "item 0", "no action 'Pong'"}},
        BadFile{"missing prefab", R"({"objects": [{"prefab": "Ghost"}]})", nullptr, {"Test.json", "missing prefab 'Ghost'"}},
        BadFile{"missing prefab in a field", R"({"objects": [{"name": "T", "components": [{"type": "Probe", "spawn": "Ghost"}]}]})",
                nullptr, {"field 'spawn'", "missing prefab 'Ghost'"}},
        BadFile{"prefab that includes itself", R"({"objects": [{"prefab": "Loop"}]})",
                R"({"name": "Loop", "children": [{"prefab": "Loop"}]})", {"Loop", "includes itself", "Loop -> Loop"}},
        BadFile{"template path from the roots that the scene lacks", R"({"objects": [{"prefab": "Loop"}]})",
                R"({"name": "Loop", "components": [{"type": "Probe", "target": "/Hud/Speed"}]})",
                {"Test.json", "component 'Probe'", "field 'target'", "no object at the path '/Hud/Speed'"}},
        BadFile{"prefab name that climbs out", R"({"objects": [{"prefab": "../scenes/Test"}]})", nullptr, {"not a prefab name"}},
        BadFile{"invalid JSON", "{\"objects\": [\n  {\"name\": \"T\",\n   \"position\": [1, 2,, 3]}\n]}", nullptr,
                {"Test.json", "invalid JSON at line 3, column"}},
        BadFile{"unknown object key", R"({"objects": [{"name": "T", "postion": [0, 0, 0]}]})", nullptr,
                {"object 'T'", "unknown key 'postion'"}},
        BadFile{"object without a name", R"({"objects": [{"tag": "Truck"}]})", nullptr, {"needs a 'name'"}},
        BadFile{"no objects list", R"({"things": []})", nullptr, {"Test.json", "unknown top-level key 'things'"}}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
        std::string name;
        // googletest takes only letters, digits and underscores in these names, so "invalid JSON"
        // becomes "invalid_JSON". The cast is needed because std::isalnum is undefined for a
        // negative char.
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(SceneFiles, ABadFileLeavesNothingBehind) {
    // Taken as a difference, since the runtime may hold slots of its own. Object A and its Probe
    // are valid and B fails after them in the file, so the check covers what was made before the
    // fault was met.
    const size_t before = slots::liveCount();
    EXPECT_NE(build(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B", "components": [{"type": "Nope"}]}]})"), "");
    EXPECT_EQ(slots::liveCount(), before);
}

namespace {

// A component with its own check of its values.
struct Limited : Component {
    int Limit = 0;
    LayerMask whatIsPlayer = 0;
    Ref<GameObject> sign;
    static void fields(FieldList<Limited>& f) { f("Limit", &Limited::Limit)("whatIsPlayer", &Limited::whatIsPlayer)("sign", &Limited::sign); }
    // Runs after the values and references are in place, or the test of sign would fail for a good
    // file. It throws with only the field and the reason; the file, object and component in the
    // final message are added by the loader. Limit is looked at first, so when both are wrong only
    // Limit is reported. The default of 0 fails, which makes a missing Limit an error too.
    void validate() const {
        if (Limit <= 0) throw FieldError("Limit", "must be above 0, got " + std::to_string(Limit));
        if (!sign) throw FieldError("sign", "needs the sign it lights");
    }
};

class CheckedFields : public SceneFiles {
protected:
    // The base constructor has already built rt with Probe, so Limited joins the same registry
    // before a test builds its first file.
    CheckedFields() { rt.registry().add<Limited>("Limited"); }
};

}  // namespace

TEST_F(CheckedFields, ALayerMaskIsAListOfLayersOrItsBits) {
    struct Case {
        const char* value;
        uint32_t bits;
    };
    // A list sets one bit per layer: [0, 3, 31] gives 1 + 8 + 0x80000000. A plain number is taken
    // as the bits themselves: 768 is 256 + 512, so layers 8 and 9. The last case has all 32 bits
    // set, which a signed 32-bit integer could not hold.
    for (const Case& c : {Case{"[8]", 1u << 8}, Case{"[0, 3, 31]", 1u | 8u | 0x80000000u}, Case{"[]", 0u}, Case{"768", 768u},
                          Case{"4294967295", 0xffffffffu}}) {
        std::unique_ptr<Scene> scene;
        // Limit is 1 and sign names the object itself, so validate() passes and only the mask is
        // under test.
        ASSERT_EQ(build(std::string(R"({"objects": [{"name": "P", "components": [{"type": "Limited", "Limit": 1, "sign": "P", "whatIsPlayer": )") +
                            c.value + "}]}]}",
                        &scene),
                  "")
            << c.value;
        const LayerMask m = scene->findByPath("P")->getComponent<Limited>()->whatIsPlayer;
        EXPECT_EQ(m.bits, c.bits) << c.value;
    }
    // contains() takes a layer number, not a mask: 8 asks for bit 8.
    EXPECT_TRUE(LayerMask(1u << 8).contains(8));
    EXPECT_FALSE(LayerMask(1u << 8).contains(9));
}

TEST_F(CheckedFields, BadLayerMasksAndFailedChecksNameTheFileObjectComponentAndField) {
    struct Case {
        const char* component;
        std::vector<const char*> expected;
    };
    // The first three fail while the mask is being read; the last two read well and fail in
    // validate(), yet name the place in the same form. The first one's text holds a non-ASCII "…"
    // that is compared byte by byte, so it must match the loader's message exactly.
    const Case cases[] = {
        {R"({"type": "Limited", "Limit": 1, "sign": "P", "whatIsPlayer": [32]})", {"field 'whatIsPlayer'", "item 0", "layer 0 … 31"}},
        {R"({"type": "Limited", "Limit": 1, "sign": "P", "whatIsPlayer": -1})", {"field 'whatIsPlayer'", "does not fit 32 bits"}},
        {R"({"type": "Limited", "Limit": 1, "sign": "P", "whatIsPlayer": "Player"})", {"field 'whatIsPlayer'", "expected a layer mask", "a text"}},
        {R"({"type": "Limited", "Limit": -5, "sign": "P"})", {"Test.json", "object 'P'", "component 'Limited'", "field 'Limit'", "must be above 0, got -5"}},
        {R"({"type": "Limited", "Limit": 5})", {"Test.json", "object 'P'", "component 'Limited'", "field 'sign'", "needs the sign"}},
    };
    for (const Case& c : cases) {
        const std::string error = build(std::string(R"({"objects": [{"name": "P", "components": [)") + c.component + "]}]}");
        ASSERT_FALSE(error.empty()) << c.component;
        for (const char* e : c.expected) EXPECT_NE(error.find(e), std::string::npos) << "'" << e << "' missing from: " << error;
    }
}

TEST_F(CheckedFields, ATemplateIsCheckedWhereACopyIsMadeWithTheCopysValues) {
    // The template alone fails its check (no limit); the scene's copy sets one.
    assets.write("prefabs/Radar.json", R"({"name": "Radar", "components": [{"type": "Limited", "sign": "."}]})");
    std::unique_ptr<Scene> scene;
    // The copy's Limit of 70 is applied before validate() runs. Its sign comes from the template,
    // where "." means the object that holds the component.
    EXPECT_EQ(build(R"({"objects": [{"prefab": "Radar", "components": [{"type": "Limited", "Limit": 70}]}]})", &scene), "");
    // The same template placed without a Limit keeps 0 and is refused, so the success above came
    // from the copy's value.
    EXPECT_NE(build(R"({"objects": [{"prefab": "Radar"}]})").find("field 'Limit': must be above 0"), std::string::npos);

    Scene& running = rt.activate([](Scene&) {});
    const size_t objects = running.objectCount();
    // In a running scene the failure comes back as a null pointer, not as a SceneLoadError, so
    // callers of instantiate have to test the result.
    EXPECT_EQ(instantiate(running, *rt.runtime().loader().prefab("Radar")), nullptr) << "a copy that fails its check is not made";
    // A frame is run before counting again, so that a half-made copy which lingers or joins late
    // would show.
    rt.frames(1);
    EXPECT_EQ(running.objectCount(), objects);
}

TEST_F(SceneFiles, EveryCopyOfATemplateGetsItsOwnValuesAndReferences) {
    // The loader looks a template through once; later copies must still be whole copies of their own.
    assets.write("prefabs/Coin.json", R"({"name": "Coin", "tag": "Coin", "position": [1, 2, 3],
        "components": [{"type": "Probe", "target": "Shine", "offset": [1, 2, 3], "tint": "#ff8000"}],
        "children": [{"name": "Shine", "components": [{"type": "Probe", "label": "shine"}]}]})");
    std::unique_ptr<Scene> scene;
    // A takes the template as it is, B adds a field and C, under a parent, changes the position.
    // Together they show that what one copy sets does not reach the next.
    ASSERT_EQ(build(R"({"objects": [{"prefab": "Coin", "name": "A"},
                                    {"prefab": "Coin", "name": "B", "components": [{"type": "Probe", "count": 7}]},
                                    {"name": "Row", "children": [{"prefab": "Coin", "name": "C", "position": [0, 0, 9]}]}]})",
                    &scene),
              "");
    for (const char* path : {"A", "B", "Row/C"}) {
        SCOPED_TRACE(path);
        GameObject* coin = scene->findByPath(path);
        ASSERT_NE(coin, nullptr);
        const auto* probe = coin->getComponent<Probe>();
        // Each copy has its own child called Shine, so the reference must lead to that child and
        // not to the one in the copy built first.
        EXPECT_EQ(probe->target.get(), coin->transform().find("Shine") ? &coin->transform().find("Shine")->gameObject() : nullptr);
        EXPECT_EQ(probe->offset, glm::vec3(1, 2, 3));
        // Hex 80 is 128, and 128 / 255 is about 0.50196, so a comparison with 0.5 would fail at
        // this tolerance.
        EXPECT_NEAR(probe->tint.g, 128.0f / 255.0f, 1e-6f);
        EXPECT_EQ(coin->tag(), "Coin");
        EXPECT_EQ(coin->transform().find("Shine")->gameObject().getComponent<Probe>()->label, "shine");
    }
    EXPECT_EQ(scene->findByPath("A")->getComponent<Probe>()->count, 0);
    EXPECT_EQ(scene->findByPath("B")->getComponent<Probe>()->count, 7) << "a copy's own value";
    // The entry's position replaces the template's [1, 2, 3] and is not added to it.
    EXPECT_EQ(scene->findByPath("Row/C")->transform().localPosition(), glm::vec3(0, 0, 9));

    Scene& running = rt.activate([](Scene&) {});
    PrefabRef coin = rt.runtime().loader().prefab("Coin");
    // Two copies made at run time from one PrefabRef; the second is the one examined, since it
    // would show anything kept from the first. Called without a position, instantiate leaves the
    // template's own.
    GameObject* first = instantiate(running, *coin);
    GameObject* second = instantiate(running, *coin);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->getComponent<Probe>()->target.get(), &second->transform().find("Shine")->gameObject());
    EXPECT_EQ(second->transform().localPosition(), glm::vec3(1, 2, 3));
}

TEST_F(SceneFiles, ATemplatesFaultIsReportedForEveryCopyNotOnlyTheFirst) {
    // The order matters at the end: the last template stays on disk after the loop, and the final
    // build uses it in a scene that does have a Hud.
    const struct {
        const char* template_;
        const char* expected;
    } cases[] = {
        {R"({"name": "Coin", "colour": 1})", "unknown key 'colour'"},
        {R"({"name": "Coin", "components": [{"type": "Probe", "speeed": 2}]})", "field 'speeed': unknown field"},
        {R"({"name": "Coin", "components": [{"type": "Probe", "target": "/Hud"}]})", "no object at the path '/Hud'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.template_);
        // Coin.json is rewritten for each case, and without this call the loader could go on using
        // the template of the case before.
        rt.runtime().loader().forgetPrefabs();
        assets.write("prefabs/Coin.json", c.template_);
        // The second attempt meets a template the loader has already looked through, and must
        // report the same fault again.
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_NE(build(R"({"objects": [{"prefab": "Coin"}, {"prefab": "Coin", "name": "Second"}]})").find(c.expected), std::string::npos)
                << "attempt " << attempt;
    }
    // The same template in a scene that has what it refers to builds.
    EXPECT_EQ(build(R"({"objects": [{"name": "Hud"}, {"prefab": "Coin"}, {"prefab": "Coin", "name": "Second"}]})"), "");
}

namespace {

// Loads leave the templates they name to their copies; the check builds one alone.
TEST_F(SceneFiles, ATemplateOnlyAFieldNamesLoadsWithItsFaultAndItsCheckNamesTheFault) {
    assets.write("prefabs/Coin.json", R"({"components": [{"type": "Shiny"}]})");
    // The field only names Coin, and no copy is placed, so its unknown component does not stop
    // this scene from loading.
    EXPECT_EQ(build(R"({"objects": [{"name": "T", "components": [{"type": "Probe", "spawn": "Coin"}]}]})"), "");
    try {
        rt.runtime().loader().checkPrefab("Coin");
        // Reached only when checkPrefab returns without throwing, which would otherwise let the
        // test pass unnoticed.
        ADD_FAILURE() << "the check passed a template with an unknown component";
    } catch (const SceneLoadError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Coin.json"), std::string::npos) << what;
        EXPECT_NE(what.find("unknown component 'Shiny'"), std::string::npos) << what;
    }
    assets.write("prefabs/Lamp.json", R"({"components": [{"type": "Probe", "count": 2}]})");
    EXPECT_NO_THROW(rt.runtime().loader().checkPrefab("Lamp"));
    Scene& running = rt.activate([](Scene&) {});
    GameObject* lamp = instantiate(running, *rt.runtime().loader().prefab("Lamp"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->name(), "Lamp") << "a root without a name takes the template's";
}

// A file that has settled on the disk is parsed once for the whole process;
// one changed since, or written a moment ago, is parsed again.
TEST_F(SceneFiles, APrefabFileIsParsedOncePerProcessWhileItIsUnchanged) {
    // Dates the file an hour back, so that it counts as settled and its parse may be kept. A fresh
    // write resets the time, so this has to follow each write that should count as settled.
    const auto settle = [](const std::filesystem::path& f) {
        std::filesystem::last_write_time(f, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    };
    const auto file = assets.write("prefabs/Coin.json", R"({"components": [{"type": "Probe", "count": 1}]})");
    settle(file);
    TestRuntime other(registerProbe, assets.root());
    const PrefabRef first = rt.runtime().loader().prefab("Coin");
    // Compares the document pointers, not their contents: equal means one shared parse, where two
    // separate parses of the same text would differ.
    EXPECT_EQ(other.runtime().loader().prefab("Coin")->doc, first->doc) << "another game in the process shares the parse";

    assets.write("prefabs/Coin.json", R"({"components": [{"type": "Probe", "count": 22}]})");
    settle(file);
    // The loader also remembers templates by name, so it must forget them before it looks at the
    // file again.
    rt.runtime().loader().forgetPrefabs();
    const PrefabRef changed = rt.runtime().loader().prefab("Coin");
    EXPECT_NE(changed->doc, first->doc);
    EXPECT_EQ((*changed->doc)["components"][0]["count"], 22);

    // Written twice within one tick of the file system's clock: the same size and time of writing.
    const auto moment = std::filesystem::file_time_type::clock::now() - std::chrono::milliseconds(200);
    // 33 here and 44 below have the same length and are given the same time, so neither size nor
    // time tells the two files apart. Only the recent time of writing shows that a kept parse
    // cannot be relied on.
    assets.write("prefabs/Coin.json", R"({"components": [{"type": "Probe", "count": 33}]})");
    std::filesystem::last_write_time(file, moment);
    rt.runtime().loader().forgetPrefabs();
    EXPECT_EQ((*rt.runtime().loader().prefab("Coin")->doc)["components"][0]["count"], 33);
    assets.write("prefabs/Coin.json", R"({"components": [{"type": "Probe", "count": 44}]})");
    std::filesystem::last_write_time(file, moment);
    rt.runtime().loader().forgetPrefabs();
    EXPECT_EQ((*rt.runtime().loader().prefab("Coin")->doc)["components"][0]["count"], 44);

    // The text breaks off in the middle of a list, so prefab() itself throws. A template that
    // parses but names an unknown component gets past that step, as the test before this one
    // shows.
    assets.write("prefabs/Coin.json", R"({"components": [)");
    settle(file);
    rt.runtime().loader().forgetPrefabs();
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(rt.runtime().loader().prefab("Coin"), SceneLoadError) << "a fault is never kept as a parse, attempt " << attempt;
}

}  // namespace
