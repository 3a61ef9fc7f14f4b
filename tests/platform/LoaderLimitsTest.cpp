// Files a user or an attacker could hand the loaders (the fuzzers' finds):
// numbers beyond their type, routes that cannot be sampled, names too long
// for a file, paths out of the scenes folder and files too large. Each gives
// one clear message naming the file and what is wrong.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "audio/Audio.h"
#include "files/ReadFile.h"
#include "input/ScriptedInput.h"
#include "path/PathComponents.h"
#include "path/RoutePieces.h"
#include "path/Spline.h"
#include "scene/Scene.h"
#include "scene/SceneLoader.h"
#include "scene/SceneManager.h"
#include "support/TempAssets.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TempAssets;
using testing_support::TestRuntime;

namespace {

// Offers one field for each kind of value whose limits the cases test: a whole number, a float, a
// prefab name and a clip name. The JSON in the cases sets them by the names given in fields.
struct Probe : Component {
    int count = 0;
    float speed = 1;
    PrefabRef spawn;
    AudioClip clip;
    static void fields(FieldList<Probe>& f) { f("count", &Probe::count)("speed", &Probe::speed)("spawn", &Probe::spawn)("clip", &Probe::clip); }
};

void registerTypes(ComponentRegistry& r) {
    r.add<Probe>("Probe");
    registerPathComponents(r);
}

// A scene that must not load. The text in what turns into the test's name, scene is the JSON, and
// every string in expected has to occur somewhere in the error, in no particular order.
struct Fault {
    const char* what;
    std::string scene;
    std::vector<std::string> expected;
};

// Members are built in declared order, so assets must stay ahead of rt, which takes its root. The
// constructor adds the along and route keys to the loader because the route cases depend on both.
class LoaderLimits : public ::testing::TestWithParam<Fault> {
protected:
    LoaderLimits() : assets("loader-limits"), rt(registerTypes, assets.root()) {
        addAlongKey(rt.runtime().loader());
        addRouteKey(rt.runtime().loader());
    }
    // Writes the text to scenes/Test.json, builds a new scene from it and returns the error
    // message, or an empty string if it loaded. Only SceneLoadError counts as a refusal; any other
    // exception escapes and fails the test.
    std::string build(const std::string& text) {
        const auto file = assets.write("scenes/Test.json", text);
        Scene scene(rt.runtime(), "Test", 0);
        try {
            rt.runtime().loader().buildSceneFile(scene, file);
        } catch (const SceneLoadError& e) {
            return e.what();
        }
        return "";
    }
    TempAssets assets;
    TestRuntime rt;
};

// Objects each the only child of the one before, `levels` deep.
std::string nested(size_t levels) {
    std::string open, close;
    for (size_t i = 0; i < levels; ++i) {
        open += R"({"name": "N", "children": [)";
        close += "]}";
    }
    // The result is levels + 1 objects deep, as the leaf comes on top. Each level costs two levels
    // of JSON, an object and an array. The text holds no line break, which matters to the tests
    // that expect a line number.
    return open + R"({"name": "Leaf"})" + close;
}

std::string pieces(const std::string& list, const std::string& extra = "") {
    return R"({"objects": [{"name": "Road", "components": [{"type": "SplinePath"}], "route": {"pieces": )" + list + extra + "}}]}";
}

// The truck placed 1 unit along the road is what brings the sampling limits into play. A point
// that fits no float is refused at the road's own field, while a route that cannot be sampled is
// reported on the truck.
std::string route(const std::string& points, const std::string& extra = "") {
    return R"({"objects": [{"name": "Road", "components": [{"type": "SplinePath", "points": )" + points + extra +
           R"(}]}, {"name": "Truck", "along": {"route": "/Road", "distance": 1}}]})";
}

}  // namespace

TEST_P(LoaderLimits, GiveOneMessageNamingTheFileAndWhatIsWrong) {
    const Fault& c = GetParam();
    const std::string error = build(c.scene);
    // Stops here if the scene loaded, since the checks below would then only search an empty
    // message.
    ASSERT_FALSE(error.empty()) << "the file loaded";
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    EXPECT_NE(error.find("Test.json"), std::string::npos) << error;
    for (const auto& e : c.expected) EXPECT_NE(error.find(e), std::string::npos) << "'" << e << "' missing from: " << error;
}

// Some values would look valid if cut short: 4294967297 is 2^32 + 1 and would wrap to layer 1.
// Forty nested levels make 83 levels of JSON, under the parser's 100, so the limit of 32 objects
// is what refuses them. A straight of 999999 at spacing 10 needs 100000 stretches and so 100001
// anchors, and 5000 at spacing 0.01 gives 500000 points.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderLimits,
    ::testing::Values(
        Fault{"number beyond a double", "{\"objects\": [\n {\"name\": \"T\", \"position\": [1e400, 0, 0]}]}",
              {"line 2, column", "number overflow", "1e400"}},
        Fault{"int above 64 bits", R"({"objects": [{"name": "T", "components": [{"type": "Probe", "count": 18446744073709551615}]}]})",
              {"object 'T'", "field 'count'", "does not fit a 32-bit int"}},
        Fault{"int above 32 bits", R"({"objects": [{"name": "T", "components": [{"type": "Probe", "count": 4294967297}]}]})",
              {"field 'count'", "does not fit a 32-bit int"}},
        Fault{"float beyond a float", R"({"objects": [{"name": "T", "components": [{"type": "Probe", "speed": 1e39}]}]})",
              {"field 'speed'", "beyond the range of a 32-bit float"}},
        Fault{"position beyond a float", R"({"objects": [{"name": "T", "position": [0, -1e39, 0]}]})",
              {"object 'T'", "item 1", "beyond the range of a 32-bit float"}},
        Fault{"wrapped layer", R"({"objects": [{"name": "T", "layer": 4294967297}]})", {"object 'T'", "'layer'", "0 … 31", "4294967297"}},
        Fault{"negative layer", R"({"objects": [{"name": "T", "layer": -1}]})", {"'layer'", "0 … 31"}},
        Fault{"route point beyond a float", route("[[0, 0, 0], [1e39, 0, 0]]"), {"object 'Road'", "field 'points'", "32-bit float"}},
        Fault{"route point far out", route("[[0, 0, 0], [1e30, 0, 0]]"), {"object 'Truck'", "route '/Road'", "point 1", "beyond 1000000"}},
        Fault{"route too long for its spacing", route("[[0, 0, 0], [900000, 0, 0], [-900000, 0, 0]]", R"(, "spacing": 0.01)"),
              {"object 'Truck'", "route '/Road'", "at most 200000"}},
        Fault{"along distance beyond a float", R"({"objects": [{"name": "Road", "components": [{"type": "SplinePath", "points": [[0,0,0],[0,0,10]]}]},
                {"name": "Truck", "along": {"route": "/Road", "distance": 1e39}}]})",
              {"object 'Truck'", "\"distance\"", "32-bit float"}},
        Fault{"nesting past the parser's depth", "{\"objects\": [\n" + nested(20000) + "]}", {"line 2, column", "nested more than 100 deep"}},
        Fault{"objects nested past their depth", R"({"objects": [)" + nested(40) + "]}", {"object 'N/N/N", "nested more than 32 deep"}},
        Fault{"a straight longer than a float's whole numbers", pieces(R"([{"straight": 3e9}])"),
              {"object 'Road'", "key 'route'", "3000000000 long, more than the 1000000"}},
        Fault{"a route of a billion units", pieces(R"([{"straight": 1e9}, {"arc": 90, "radius": 3e38}])"), {"key 'route'", "more than the 1000000"}},
        Fault{"a route with more anchors than a route may have",
              R"({"objects": [{"name": "Road", "components": [{"type": "SplinePath", "spacing": 10}], "route": {"pieces": [{"straight": 999999}]}}]})",
              {"key 'route'", "would have 100001 anchors (at most 10000)"}},
        Fault{"a route too long for its spacing",
              R"({"objects": [{"name": "Road", "components": [{"type": "SplinePath", "spacing": 0.01}], "route": {"pieces": [{"straight": 5000}]}}]})",
              {"key 'route'", "sampled into 500000 points (at most 200000)"}},
        Fault{"a whole number beyond 64 bits", R"({"objects": [{"name": "T", "components": [{"type": "Probe", "count": 1e39}]}]})",
              {"field 'count'", "a whole number too large for 64 bits (1e+39)"}},
        Fault{"long prefab name", R"({"objects": [{"prefab": ")" + std::string(300, 'a') + R"("}]})", {"not a prefab name", "300 characters"}},
        Fault{"long prefab name in a field",
              R"({"objects": [{"name": "T", "components": [{"type": "Probe", "spawn": ")" + std::string(5000, 'b') + R"("}]}]})",
              {"object 'T'", "field 'spawn'", "not a prefab name"}},
        Fault{"long clip name",
              R"({"objects": [{"name": "T", "components": [{"type": "Probe", "clip": ")" + std::string(5000, 'c') + R"("}]}]})",
              {"object 'T'", "field 'clip'", "not a clip name"}},
        Fault{"clip name out of its folder", R"({"objects": [{"name": "T", "components": [{"type": "Probe", "clip": "../x"}]}]})",
              {"field 'clip'", "not a clip name"}}),
    [](const ::testing::TestParamInfo<Fault>& info) {
        std::string name;
        // gtest takes only letters, digits and underscores here, so "int above 64 bits" becomes
        // int_above_64_bits. The cast is needed because isalnum is undefined for negative char
        // values. Two texts that differ only in punctuation would give the same name, which gtest
        // rejects.
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(RouteSampling, ARouteThatCannotBeSampledGivesAnEmptyRouteInsteadOfAllTheMemory) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A point far out along any axis is refused for itself, at a spacing that would sample it in a few points.
    for (const glm::vec3 far : {glm::vec3(2e6f, 0, 0), glm::vec3(0, 2e6f, 0), glm::vec3(0, 0, -2e6f)}) {
        // Two million units at a spacing of 1000 are about 2000 points, far below the sampling
        // limit, so only the distance check can refuse this route.
        const std::string problem = routeProblem({{0, 0, 0}, far}, false, 1000);
        EXPECT_NE(problem.find("beyond 1000000 from the origin"), std::string::npos) << far.x << " " << far.y << " " << far.z << ": " << problem;
    }
    for (const auto& anchors : {std::vector<glm::vec3>{{0, 0, 0}, {nan, 0, 0}}, std::vector<glm::vec3>{{0, 0, 0}, {3e38f, 0, 0}},
                                std::vector<glm::vec3>{{1, 2, 3}, {900000, 0, 0}, {-900000, 0, 0}}}) {
        // The three routes fail in different ways: a coordinate that is not a number, one far out,
        // and points that are each within 1000000 but make a route of about 2.7 million units,
        // some 270 million samples at 0.01.
        EXPECT_FALSE(routeProblem(anchors, false, 0.01f).empty());
        const auto samples = sampleSpline(anchors, false, 0.01f);
        ASSERT_EQ(samples.size(), 2u);
        // Two equal points make a route of no length, so code that expects a start and an end
        // still finds both.
        EXPECT_EQ(samples[0], samples[1]);
    }
    EXPECT_EQ(routeProblem({{0, 0, 0}, {0, 0, 100}}, false, 0.5f), "");
    // 100 units at 0.5 make 200 steps, and the starting point counts too, hence 201.
    EXPECT_EQ(sampleSpline({{0, 0, 0}, {0, 0, 100}}, false, 0.5f).size(), 201u);
}

TEST(BuildLists, EntriesOutsideTheScenesFolderAreRefused) {
    TempAssets assets("build-list-paths");
    for (const std::string entry : {"../prefabs/Tree.json", "/etc/passwd", "a/../../b.json", ".", ""}) {
        SCOPED_TRACE(entry);
        // The entry under test comes second and the message counts from zero, so the error must
        // speak of scene 1.
        const auto file = assets.write("scenes/build.json", R"({"scenes": ["Start.json", ")" + entry + R"("]})");
        try {
            BuildList::load(file);
            ADD_FAILURE() << "the list loaded";
        } catch (const SceneLoadError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("build.json: scene 1"), std::string::npos) << m;
            EXPECT_NE(m.find("inside the scenes folder"), std::string::npos) << m;
        }
    }
    const auto file = assets.write("scenes/build.json", R"({"scenes": ["Start.json", "levels/./One.json"]})");
    const BuildList list = BuildList::load(file);
    // The single dot is dropped from the path, and the name is the file name without its
    // extension. This test never writes levels/One.json, so a list can load before its scenes
    // exist.
    EXPECT_EQ(list.files[1], assets.root() / "scenes" / "levels" / "One.json") << "a folder inside is fine";
    EXPECT_EQ(list.names[1], "One");
}

TEST(BuildLists, AnEntryThatLinksOutOfTheScenesFolderIsRefused) {
    TempAssets assets("build-list-links");
    const auto outside = assets.write("Outside.json", R"({"objects": []})");
    // Judged by its spelling, scenes/Linked.json is inside the folder. Only following the link
    // shows that it ends one level above.
    std::filesystem::create_symlink(outside, assets.root() / "scenes" / "Linked.json");
    assets.write("scenes/Start.json", R"({"objects": []})");
    // A relative target is resolved from the link's own folder, so this one leads to
    // scenes/Start.json.
    std::filesystem::create_symlink("Start.json", assets.root() / "scenes" / "Again.json");
    // The good link comes first, so an error about scene 1 also shows that scene 0 was accepted.
    const auto file = assets.write("scenes/build.json", R"({"scenes": ["Again.json", "Linked.json"]})");
    try {
        BuildList::load(file);
        ADD_FAILURE() << "the list loaded";
    } catch (const SceneLoadError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("build.json: scene 1 must be a file inside the scenes folder"), std::string::npos) << m;
        EXPECT_NE(m.find("Linked.json: leads outside its folder"), std::string::npos) << m;
    }
    assets.write("scenes/build.json", R"({"scenes": ["Again.json"]})");
    EXPECT_EQ(BuildList::load(file).files.size(), 1u) << "a link that stays inside is fine";
}

// A FIFO or a device in place of a file would block the open for good.
TEST(FileKinds, EveryLoaderRefusesAFifoAtOnceNamingIt) {
    TempAssets assets("file-kinds");
    TestRuntime rt(registerTypes, assets.root());
    // Creates the FIFO under the asset root, with any folders it needs, and returns its path.
    // Nothing writes to it, so a loader that lost its check would hang the test instead of failing
    // it.
    auto fifo = [&](const std::string& relative) {
        const auto path = assets.root() / relative;
        std::filesystem::create_directories(path.parent_path());
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    };
    auto refused = [](const std::string& error, const std::string& name) {
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    };
    try {
        parseJsonFile(fifo("scenes/Fifo.json"));
        ADD_FAILURE() << "a FIFO loaded as a scene";
    } catch (const SceneLoadError& e) {
        refused(e.what(), "Fifo.json");
    }
    fifo("prefabs/Pipe.json");
    try {
        rt.runtime().loader().prefab("Pipe");
        ADD_FAILURE() << "a FIFO loaded as a prefab";
    } catch (const SceneLoadError& e) {
        refused(e.what(), "Pipe.json");
    }
    try {
        ScriptedInput::load(fifo("touches.txt"));
        ADD_FAILURE() << "a FIFO loaded as a touch script";
    } catch (const InputScriptError& e) {
        refused(e.what(), "touches.txt");
    }
    fifo("audio/horn.wav");
    // The clip folder is a setting outside the runtime, so the old value is kept and put back at
    // the end for the tests that follow.
    const auto folder = audioClipFolder();
    setAudioClipFolder(assets.root() / "audio");
    // The scene is an ordinary file and only the clip it names is a FIFO, so the refusal has to
    // come up through the building of the scene as a SceneLoadError.
    const auto scene = assets.write("scenes/Clip.json", R"({"objects": [{"name": "T", "components": [{"type": "Probe", "clip": "horn"}]}]})");
    Scene built(rt.runtime(), "Clip", 0);
    try {
        rt.runtime().loader().buildSceneFile(built, scene);
        ADD_FAILURE() << "a FIFO loaded as a clip";
    } catch (const SceneLoadError& e) {
        refused(e.what(), "horn.wav");
    }
    setAudioClipFolder(folder);
}

TEST(FileSizes, EveryLoaderRefusesAFileLargerThanItsLimit) {
    TempAssets assets("file-sizes");
    const auto big = assets.root() / "scenes" / "Big.json";
    {
        // The inner block closes the stream and so flushes it; otherwise the loader could see a
        // file shorter than what was written.
        std::ofstream out(big);
        // Valid JSON followed by as many spaces as the limit has bytes: the file is 15 bytes too
        // large, and its size is the only reason to refuse it.
        out << "{\"objects\": []}" << std::string(kMaxAssetFileBytes, ' ');
    }
    try {
        parseJsonFile(big);
        ADD_FAILURE() << "a scene larger than the limit loaded";
    } catch (const SceneLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("Big.json: the file is larger than the 8388608 bytes"), std::string::npos) << e.what();
    }
    const auto script = assets.root() / "touches.txt";
    {
        std::ofstream out(script);
        const std::string line = "0.5 down 540 1400\n";
        // The division rounds down and the loop runs once more than that, so the total always
        // passes the limit. With a limit of 100, these 18-byte lines would be written 6 times,
        // making 108 bytes.
        for (size_t n = 0; n <= kMaxScriptFileBytes / line.size(); ++n) out << line;
    }
    try {
        ScriptedInput::load(script);
        ADD_FAILURE() << "a script larger than the limit loaded";
    } catch (const InputScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("touches.txt: the file is larger than"), std::string::npos) << e.what();
    }
    try {
        parseJsonFile(assets.root() / "scenes");
        ADD_FAILURE() << "a folder loaded as a scene";
    } catch (const SceneLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("is a folder, not a file"), std::string::npos) << e.what();
    }
}

// Templates are checked where they are read: how deep they nest and how many
// objects their copies make, before a single copy is built.
class PrefabLimits : public ::testing::Test {
protected:
    PrefabLimits() : assets("prefab-limits"), rt(registerTypes, assets.root()) {}
    // Returns the loader's message, or an empty string if the template was accepted. No scene is
    // needed, as asking for the template is enough to run the checks.
    std::string load(const std::string& prefab) {
        try {
            rt.runtime().loader().prefab(prefab);
        } catch (const SceneLoadError& e) {
            return e.what();
        }
        return "";
    }
    TempAssets assets;
    TestRuntime rt;
};

TEST_F(PrefabLimits, NestingPastTheDepthInAPrefabOrThroughItsCopiesIsRefused) {
    assets.write("prefabs/Deep.json", nested(20000));
    EXPECT_NE(load("Deep").find("Deep.json: invalid JSON at line 1"), std::string::npos) << load("Deep");
    // Twenty levels are fine alone; a copy of them twenty levels down is not.
    assets.write("prefabs/Twenty.json", nested(20));
    EXPECT_EQ(load("Twenty"), "");
    std::string outer = R"({"prefab": "Twenty"})";
    // Each round wraps the text so far in one more parent. The copy ends up under 20 objects and
    // brings 21 levels of its own, 41 in all, though neither file passes 32 alone.
    for (int i = 0; i < 20; ++i) outer = R"({"name": "O", "children": [)" + outer + "]}";
    assets.write("prefabs/Outer.json", outer);
    const std::string error = load("Outer");
    EXPECT_NE(error.find("nested more than 32 deep (children and prefab copies, in Outer -> Twenty)"), std::string::npos) << error;
}

TEST_F(PrefabLimits, TemplatesThatExpandPastTheObjectBudgetAreRefusedBeforeTheyAreBuilt) {
    // Nine small files, each ten copies of the next: 10^8 objects if built.
    for (int level = 1; level <= 9; ++level) {
        std::string kids;
        // Level 9 gets no children and ends the chain. The comma is left out before the first copy
        // to keep the list valid JSON.
        for (int i = 0; i < 10 && level < 9; ++i) kids += std::string(i ? ", " : "") + R"({"prefab": "P)" + std::to_string(level + 1) + R"("})";
        assets.write("prefabs/P" + std::to_string(level) + ".json", R"({"name": "P", "children": [)" + kids + "]}");
    }
    const std::string error = load("P1");
    EXPECT_NE(error.find("P1.json: object"), std::string::npos) << error;
    // Counted from the bottom, P5 stands for 1 + 10 + 100 + 1000 + 10000 = 11111 objects. P4 with
    // ten copies of it would hold 111111, and the fifth copy already brings it to 55556, so the
    // chain in the message ends at P4.
    EXPECT_NE(error.find("more than the 50000 objects a scene may hold (P1 -> P2 -> P3 -> P4)"), std::string::npos) << error;
    // One level less is within the budget, and a scene of a few copies of it is not.
    EXPECT_EQ(load("P5"), "");
    // Four copies make 44444 objects and the fifth 55555, so the scene is refused although the
    // template alone is within the budget.
    const auto scene = assets.write("scenes/Many.json", R"({"objects": [{"prefab": "P5"}, {"prefab": "P5"}, {"prefab": "P5"}, {"prefab": "P5"}, {"prefab": "P5"}]})");
    Scene built(rt.runtime(), "Many", 0);
    try {
        rt.runtime().loader().buildSceneFile(built, scene);
        ADD_FAILURE() << "the scene loaded";
    } catch (const SceneLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("Many.json: object 'P5': this copy of the prefab 'P5' (11111 objects) makes more than"),
                  std::string::npos)
            << e.what();
    }
}
