/*
 * Feeds raw bytes to the game's loaders and parsers and turns a broken invariant into an abort
 * that a fuzzer can see. Scene and prefab inputs share one long-lived World, while prefabs and
 * build lists first go to a scratch folder because their loaders read from disk. Progress and
 * touch inputs are parsed straight from memory. Where an entry catches, it catches only the error
 * type its reader throws for bad input, so another exception escapes and counts as a crash.
 */
#include "FuzzEntries.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "GameSetup.h"
#include "Recording.h"
#include "input/ScriptedInput.h"
#include "log/Log.h"
#include "path/PathComponents.h"
#include "path/RoutePieces.h"
#include "scene/Scene.h"
#include "scene/SceneLoader.h"
#include "scene/SceneManager.h"
#include "store/ProgressStore.h"
#include "store/StoreFormat.h"

namespace fuzzing {
namespace fs = std::filesystem;

namespace {

// Aborts instead of throwing, so no catch block in an entry can swallow it, and unlike assert it
// also works in builds with NDEBUG.
[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

std::string assetDir = TRUCKGAME_ASSET_DIR;

// One game registry and runtime for the whole run; scenes come and go.
struct World {
    // Logging is silenced because malformed inputs are the normal case here. The two key additions
    // belong to one loader, so prefabFile has to repeat them on its own.
    World() : runtime(registry, {assetDir, nullptr}) {
        engine::log::setQuiet(true);
        engine::addAlongKey(runtime.loader());
        engine::addRouteKey(runtime.loader());
    }
    static engine::ComponentRegistry makeRegistry() {
        engine::ComponentRegistry r;
        app::registerGameComponents(r);
        return r;
    }
    // Must stay declared before runtime: members are initialised in declaration order, and the
    // runtime is constructed from this registry.
    engine::ComponentRegistry registry = makeRegistry();
    engine::Runtime runtime;
};

// Built on the first call and not at program start, which leaves time for setAssetDir to run.
World& world() {
    static World w;
    return w;
}

// A folder of this process for files the entries write.
const fs::path& scratch() {
    // Set up once per process. The process id in the name keeps fuzz jobs running side by side
    // from overwriting each other's files.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("truckgame-fuzz-" + std::to_string(::getpid()));
        // Process ids are reused, and an aborted run skips its atexit handler, so a folder of the
        // same name may be left over.
        fs::remove_all(d);
        fs::create_directories(d / "prefabs");
        fs::create_directories(d / "scenes");
        // With an error code, an assets folder that has no prefabs gives an empty loop instead of
        // an exception. The copies let a fuzzed prefab stand beside the real ones.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(assetDir) / "prefabs", ec))
            fs::copy_file(e.path(), d / "prefabs" / e.path().filename(), fs::copy_options::overwrite_existing, ec);
        // The path is built again because atexit takes a plain function, so the lambda cannot
        // capture d. It cannot use dir either: dir's destructor is registered after this handler
        // and therefore runs before it.
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("truckgame-fuzz-" + std::to_string(::getpid()))); });
        return d;
    }();
    return dir;
}

void writeFile(const fs::path& file, const uint8_t* data, size_t size) {
    // Entries reuse the same file names, so truncating matters: a short input must not keep the
    // tail of a longer one before it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fault("cannot write " + file.string());
}

// A progress file held in memory; what the store does to it is noted in `Record`,
// which outlives the store.
struct Record {
    std::string written;
    int copies = 0;
};

class MemoryFile final : public engine::StoreFile {
public:
    MemoryFile(std::string text, Record& record) : text_(std::move(text)), record_(record) {}
    std::string name() const override { return "progress.json"; }
    std::string cannotWrite() const override { return {}; }
    engine::StoreFileRead read(size_t maxBytes) override {
        engine::StoreFileRead r;
        // Text of exactly maxBytes is still read; one byte more is reported as Unreadable and no
        // text is handed over.
        r.status = text_.size() > maxBytes ? engine::StoreFileRead::Status::Unreadable : engine::StoreFileRead::Status::Read;
        if (r.status == engine::StoreFileRead::Status::Read) r.text = text_;
        return r;
    }
    bool replace(const std::string& data, std::string&) override {
        // Only the latest write is kept, and text_ stays as it was loaded, so keepAside still
        // compares with the original contents.
        record_.written = data;
        return true;
    }
    bool keepAside(const std::string& text, std::string& keptAs, std::string&) override {
        if (text != text_) fault("the copy kept aside differs from the file");
        keptAs = "progress.json.corrupt";
        ++record_.copies;
        return true;
    }

private:
    std::string text_;
    Record& record_;
};

// NaN never equals itself, so plain == would report a stored NaN as changed by a save.
bool sameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

// Call this before the first entry runs: the World and the scratch folder read the path once, when
// they are first built, and ignore later changes.
void setAssetDir(const std::string& dir) { assetDir = dir; }

void sceneFile(const uint8_t* data, size_t size) {
    World& w = world();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Local to the call, so a scene left half built by a load error is destroyed on return while
    // the World lives on.
    engine::Scene scene(w.runtime, "Fuzz", 1);
    try {
        w.runtime.loader().buildScene(scene, engine::parseJsonText(text, "Fuzz.json"), "Fuzz.json");
    } catch (const engine::SceneLoadError&) {
    }
}

void prefabFile(const uint8_t* data, size_t size) {
    World& w = world();
    writeFile(scratch() / "prefabs" / "Fuzz.json", data, size);
    // A loader of its own each time: loaders keep the prefabs they have read.
    engine::SceneLoader loader(w.runtime, w.registry, scratch() / "prefabs");
    engine::addAlongKey(loader);
    engine::addRouteKey(loader);
    try {
        loader.prefab("Fuzz");
    } catch (const engine::SceneLoadError&) {
    }
}

void buildList(const uint8_t* data, size_t size) {
    const fs::path file = scratch() / "scenes" / "build.json";
    writeFile(file, data, size);
    try {
        const engine::BuildList list = engine::BuildList::load(file);
        if (list.files.size() != list.names.size()) fault("the build list's files and names differ in number");
        const fs::path folder = (scratch() / "scenes").lexically_normal();
        for (const fs::path& f : list.files) {
            // The check works on the path text alone, so the files need not exist. Under the
            // scenes folder, "a/../b.json" becomes "b.json" and passes, while "../x.json" keeps
            // its leading ".." and faults. An empty result means no relative path could be formed.
            const fs::path rel = f.lexically_normal().lexically_relative(folder);
            if (rel.empty() || *rel.begin() == "..") fault("the build list names a file outside the scenes folder: " + f.string());
        }
    } catch (const engine::SceneLoadError&) {
    }
}

void progressFile(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // What the store writes reads back the same, with no problem.
    const engine::StoreParse first = engine::parseStoreText(text);
    // Only the parsed values are written, so the second parse must be free of problems even when
    // the first one was not.
    const std::string written = engine::storeText(first.values);
    const engine::StoreParse again = engine::parseStoreText(written);
    if (!again.problems.empty()) fault("the store cannot read what it wrote: " + again.problems.front());
    if (again.values.ints != first.values.ints) fault("int keys change across a save");
    // Equal sizes plus each first key found again below prove that the two key sets are the same.
    if (again.values.floats.size() != first.values.floats.size()) fault("float keys change across a save");
    for (const auto& [k, v] : first.values.floats) {
        auto it = again.values.floats.find(k);
        if (it == again.values.floats.end() || !sameFloat(it->second, v)) fault("the float key '" + k + "' changes across a save");
    }
    // And the store itself: a damaged file is kept aside once, the good keys
    // load; a file of a newer version is read and never written.
    const bool newer = first.version > engine::kStoreVersion;
    Record record;
    {
        // The store is destroyed at the end of this block, so anything it writes on the way out is
        // in the record before the checks below.
        engine::ProgressStore store(std::make_unique<MemoryFile>(text, record));
        if (store.ints() != first.values.ints) fault("the store loaded other int keys than the file holds");
        // One copy is expected only for a file with problems whose version is not newer; a newer
        // file gets none, even when it has problems.
        if (record.copies != (first.problems.empty() || newer ? 0 : 1)) fault("a damaged file must be kept aside exactly once");
        // Picks a value that differs from the stored one, 7 becoming 8 and anything else 7, so the
        // flush has a real change to save.
        store.setInt("Level", store.getInt("Level") == 7 ? 8 : 7);
        // The flush must succeed for a normal file and fail for a newer one, so a result equal to
        // newer is wrong both ways.
        if (store.flush() == newer) fault(newer ? "a file of a newer version was written over" : "a save to memory failed");
    }
    if (newer) {
        if (!record.written.empty()) fault("a file of a newer version was written over");
        return;
    }
    const engine::StoreParse saved = engine::parseStoreText(record.written);
    if (!saved.problems.empty() || saved.values.ints.count("Level") == 0) fault("the saved file does not read back");
}

void touchScript(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        engine::ScriptedInput script = engine::ScriptedInput::parse(text, "touches.txt");
        engine::Input input;
        double last = 0;
        for (const auto& e : script.events()) {
            // Written as a negated >= so that a NaN time faults too; with last starting at 0, so
            // does a negative one.
            if (!(e.seconds >= last) || !std::isfinite(e.x) || !std::isfinite(e.y)) fault("a script event out of order or not finite");
            last = e.seconds;
        }
        // Feed it in steps, as the game does; every event comes out once.
        for (int frame = 0; frame < 64 && !script.finished(); ++frame) {
            // Steps of 1/8 s cover 0 to 7.875 s; the feed at 1e300 below brings out the events
            // that come later.
            script.feed(input, frame / 8.0);
            input.beginFrame();
        }
        script.feed(input, 1e300);
        if (!script.finished()) fault("a script that never finishes");
        input.beginFrame();
    } catch (const engine::InputScriptError&) {
    }
    // A recording is the other file of touches a player hands the game.
    try {
        // In a try block of its own, so bytes that the script parser rejected still reach this
        // parser.
        const app::Recording r = app::Recording::parse(text, "session.rec");
        for (const auto& f : r.frames) {
            // A step of 0 is allowed; negative, NaN and infinite ones are not.
            if (!(f.dt >= 0) || !std::isfinite(f.dt)) fault("a recorded time step out of range");
            for (const auto& e : f.events)
                if (!e.isKey && (!std::isfinite(e.pointer.position.x) || !std::isfinite(e.pointer.position.y)))
                    fault("a recorded touch that is not finite");
        }
    } catch (const app::RecordingError&) {
    }
}

}  // namespace fuzzing
