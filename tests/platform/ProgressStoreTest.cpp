// The progress store: defaults, persistence across restarts, damaged files and
// a process killed in the middle of writing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "store/ProgressStore.h"

using engine::ProgressStore;
namespace fs = std::filesystem;

namespace {

class StoreFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("truckgame-store-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void writeFile(const std::string& text) { std::ofstream(dir / ProgressStore::kFileName) << text; }
    std::vector<fs::path> setAsideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
        return out;
    }
    fs::path dir;
};

}  // namespace

TEST(ProgressStoreMemory, MissingKeysReadTheirDefaultsAndDeleteAllForgetsEverything) {
    ProgressStore store;
    EXPECT_EQ(store.getInt("Level"), 0);
    EXPECT_EQ(store.getInt("Level", 1), 1);
    EXPECT_EQ(store.getFloat("Fill"), 0.0f);
    store.setInt("Money", 1200);
    store.setFloat("Power", 35.5f);
    EXPECT_EQ(store.getInt("Money"), 1200);
    EXPECT_EQ(store.getInt("money"), 0) << "keys are case-sensitive";
    EXPECT_EQ(store.getFloat("Power"), 35.5f);
    store.deleteAll();
    EXPECT_EQ(store.getInt("Money"), 0);
    EXPECT_EQ(store.getFloat("Power"), 0.0f);
}

TEST_F(StoreFolder, ValuesSurviveARestart) {
    {
        ProgressStore store(dir);
        store.setInt("Level", 4);
        store.setInt("Money", -7);
        store.setFloat("Fill", 0.1f + 0.2f);  // a float that needs every digit
        store.setInt("TimesLaunched", 2147483647);
    }  // quitting writes the store
    ProgressStore again(dir);
    EXPECT_EQ(again.getInt("Level"), 4);
    EXPECT_EQ(again.getInt("Money"), -7);
    EXPECT_EQ(again.getFloat("Fill"), 0.1f + 0.2f);
    EXPECT_EQ(again.getInt("TimesLaunched"), 2147483647);
    EXPECT_TRUE(setAsideFiles().empty());
}

TEST_F(StoreFolder, WritesAtMostOnceASecondWhileDirtyAndAtOnceOnFlush) {
    ProgressStore store(dir);
    store.setInt("a", 1);
    store.tick(10.0);
    EXPECT_FALSE(store.dirty());
    store.waitForWrites();
    store.setInt("a", 2);
    store.tick(10.5);
    EXPECT_TRUE(store.dirty()) << "half a second after the last write";
    store.waitForWrites();
    EXPECT_EQ(ProgressStore(dir).getInt("a"), 1);
    store.tick(11.0);
    EXPECT_FALSE(store.dirty());
    store.waitForWrites();
    EXPECT_EQ(ProgressStore(dir).getInt("a"), 2);
    store.setInt("a", 3);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(ProgressStore(dir).getInt("a"), 3);
}

// Going to the background right after a periodic write was handed to the
// writer: the flush must not return before those values are on disk.
TEST_F(StoreFolder, AFlushWaitsForThePeriodicWriteUnderWay) {
    ProgressStore store(dir);
    for (int round = 1; round <= 20; ++round) {
        store.setInt("round", round);
        store.tick(10.0 * round);
        ASSERT_FALSE(store.dirty());
        ASSERT_TRUE(store.flush());
        ASSERT_EQ(ProgressStore(dir).getInt("round"), round);
    }
}

TEST_F(StoreFolder, ADamagedFileIsKeptAsideReportedAndTheStoreStartsFromDefaults) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"garbage", "\x01\x02 not json at all"},
        {"truncated", R"({"version": 1, "ints": {"Level": 3}, "floa)"},
        {"wrong shape", R"([1, 2, 3])"},
        {"wrong type", R"({"version": 1, "ints": {"Level": "three"}, "floats": {}})"},
        {"out of range", R"({"version": 1, "ints": {"Money": 99999999999}, "floats": {}})"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& f : setAsideFiles()) fs::remove(f);
        writeFile(c.text);
        ProgressStore store(dir);
        EXPECT_EQ(store.getInt("Level"), 0);
        const auto aside = setAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(store.setAside(), aside[0]);
        std::ifstream kept(aside[0]);
        std::string keptText((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        EXPECT_EQ(keptText, c.text) << "the damaged file is kept as it was";
        store.setInt("Level", 2);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(ProgressStore(dir).getInt("Level"), 2) << "and the game saves again";
        fs::remove(dir / ProgressStore::kFileName);
    }
}

TEST_F(StoreFolder, AKillDuringAWriteLoopLeavesEveryFlushedValue) {
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFd[0]);
        ProgressStore store(dir);
        for (int i = 1;; ++i) {
            store.setInt("counter", i);
            store.setFloat("half", static_cast<float>(i) / 2);
            if (!store.flush()) ::_exit(3);
            if (::write(pipeFd[1], &i, sizeof i) != sizeof i) ::_exit(4);  // i is on the disk now
        }
    }
    ::close(pipeFd[1]);
    int lastFlushed = 0, value = 0;
    while (lastFlushed < 300 && ::read(pipeFd[0], &value, sizeof value) == sizeof value) lastFlushed = value;
    ::kill(child, SIGKILL);
    // Drain what the child reported before it died.
    while (::read(pipeFd[0], &value, sizeof value) == sizeof value) lastFlushed = value;
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    ProgressStore store(dir);
    EXPECT_TRUE(setAsideFiles().empty()) << "the file is never half written";
    const int counter = store.getInt("counter");
    EXPECT_GE(counter, lastFlushed);
    EXPECT_LE(counter, lastFlushed + 1) << "at most the write in flight when the kill came";
    EXPECT_EQ(store.getFloat("half"), static_cast<float>(counter) / 2);
}
