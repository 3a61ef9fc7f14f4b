// Every input a fuzz target once crashed on (regressions/<target>/) and every
// seed it starts from, fed to the same entry as the fuzz target: each must
// come back with the loader's clear error or a good result, never a crash,
// a sanitizer report or a broken invariant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "FuzzEntries.h"

namespace fs = std::filesystem;

namespace {

struct Target {
    const char* name;
    void (*entry)(const uint8_t*, size_t);
    std::vector<fs::path> seeds;  // files or folders
};

std::vector<fs::path> inputsOf(const std::vector<fs::path>& places) {
    std::vector<fs::path> out;
    for (const fs::path& p : places) {
        if (fs::is_regular_file(p)) out.push_back(p);
        if (fs::is_directory(p))
            for (const auto& e : fs::directory_iterator(p))
                if (e.is_regular_file()) out.push_back(e.path());
    }
    return out;
}

class FuzzInputs : public ::testing::TestWithParam<Target> {};

}  // namespace

TEST_P(FuzzInputs, SeedsAndSavedReproducersRunClean) {
    const Target& t = GetParam();
    std::vector<fs::path> places = t.seeds;
    places.push_back(fs::path(TRUCKGAME_FUZZ_DIR) / "regressions" / t.name);
    const auto inputs = inputsOf(places);
    ASSERT_FALSE(inputs.empty());
    for (const fs::path& file : inputs) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        t.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FuzzInputs,
    ::testing::Values(Target{"scene", fuzzing::sceneFile, {fs::path(TRUCKGAME_ASSET_DIR) / "scenes"}},
                      Target{"prefab", fuzzing::prefabFile, {fs::path(TRUCKGAME_ASSET_DIR) / "prefabs"}},
                      Target{"buildlist", fuzzing::buildList, {fs::path(TRUCKGAME_ASSET_DIR) / "scenes" / "build.json"}},
                      Target{"store", fuzzing::progressFile, {fs::path(TRUCKGAME_FUZZ_DIR) / "seeds" / "store"}},
                      Target{"touch", fuzzing::touchScript, {fs::path(TRUCKGAME_FUZZ_DIR) / "seeds" / "touch"}}),
    [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });
