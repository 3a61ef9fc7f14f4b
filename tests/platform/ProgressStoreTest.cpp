// The progress store: defaults, persistence across restarts, damaged files,
// faults of the disk and the folder, two copies of the game on one folder,
// a process killed in the middle of writing, and the settings file beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "settings/Settings.h"
#include "store/ProgressStore.h"
#include "support/LogCapture.h"
#include "files/WriteFile.h"
#include "system/ProgressFile.h"

using engine::ProgressStore;
using engine::progressFileIn;
namespace fs = std::filesystem;

namespace {

// Exercises the progress store and the settings file against real folders, child processes and
// replaced file calls, then reads back what is on the disk. The StoreFolder fixture gives a test
// its own folder, and open() starts a store on it as a launch of the game would. Values go in
// through the setters and reach the file through tick(), saveInBackground(), flush() or the
// store's end; after the first two a test calls waitForWrites() or flush() before it looks at the
// file. Faults that would affect the whole process are staged in a child, which reports back
// through a pipe.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs `body` in a child process and returns what it returned. `asUser`: the
// child drops root's rights first, since root may read and write any file.
std::string inChild(const std::function<std::string()>& body, bool asUser = false) {
    // The child writes its result and exits; the parent reads to the end and only then waits.
    // Waiting first could hang, since a child blocked on a full pipe never exits. The parent must
    // also close its own write end, or the read would never see the end.
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The group goes first, because a process that has given up root may no longer change it.
        // Without root there is nothing to drop and the step is skipped.
        if (asUser && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        const std::string out = body();
        if (::write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) ::_exit(3);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A signal or a nonzero exit both end up here. Callers parse the result as JSON, so this text
    // makes the parse throw and the test fail.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return out;
}

// Writes a file larger than a process may (a disk that is full, as the writer sees it).
void limitFileSize(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
    // process, which is what lets the store handle it.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes. The hard limit stays, so a later call can raise the soft one
    // again.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

class StoreFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name keep runs side by side out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("truckgame-store-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Tests take rights away from the folder and the file; without giving them back, removal
        // could fail for a user other than root.
        fs::permissions(dir, fs::perms::owner_all);
        if (fs::exists(file())) fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
        fs::remove_all(dir);
    }
    fs::path file() const { return dir / ProgressStore::kFileName; }
    void writeFile(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }
    std::vector<fs::path> filesNamed(const std::string& part) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(part) != std::string::npos) out.push_back(e.path());
        return out;
    }
    std::vector<fs::path> setAsideFiles() const { return filesNamed(".corrupt-"); }
    // Also used beside a living store to look at the disk: the second store reads the file but
    // does not get the folder's lock, so it cannot save over it.
    ProgressStore open() { return ProgressStore(progressFileIn(dir)); }
    fs::path dir;
};

}  // namespace

TEST(ProgressStoreMemory, MissingKeysReadTheirDefaultsAndDeleteAllForgetsEverything) {
    // A store built without a file keeps its values in memory only, so no folder is needed here.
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

TEST_F(StoreFolder, ValuesSurviveARestartInAFolderMadeForThem) {
    // Points one level below the folder SetUp made, so the store has to create it.
    dir /= "new";
    {
        ProgressStore store = open();
        EXPECT_TRUE(store.savingEnabled()) << "a missing folder and file are a fresh installation";
        store.setInt("Level", 4);
        store.setInt("Money", -7);
        store.setFloat("Fill", 0.1f + 0.2f);  // a float that needs every digit
        store.setInt("TimesLaunched", 2147483647);
        // Written as a subtraction because 2147483648 does not fit an int, so negating it would
        // not give an int literal.
        store.setInt("Floor", -2147483647 - 1);
        store.setFloat("Huge", 3.4028235e38f);
    }  // quitting writes the store
    ProgressStore again = open();
    EXPECT_EQ(again.getInt("Level"), 4);
    EXPECT_EQ(again.getInt("Money"), -7);
    EXPECT_EQ(again.getFloat("Fill"), 0.1f + 0.2f);
    EXPECT_EQ(again.getInt("TimesLaunched"), 2147483647);
    EXPECT_EQ(again.getInt("Floor"), -2147483647 - 1);
    EXPECT_EQ(again.getFloat("Huge"), 3.4028235e38f);
    EXPECT_TRUE(setAsideFiles().empty());
    EXPECT_TRUE(again.notice().empty());
}

TEST_F(StoreFolder, WritesAtMostOnceASecondWhileDirtyAndAtOnceOnFlush) {
    ProgressStore store = open();
    // The first tick at 10.0 writes, 10.5 is too early, and 11.0 is exactly one second later and
    // writes again. A clean dirty() means only that the values were handed to the writer, so
    // waitForWrites() must come before reading the file.
    store.setInt("a", 1);
    store.tick(10.0);
    EXPECT_FALSE(store.dirty());
    store.waitForWrites();
    store.setInt("a", 2);
    store.tick(10.5);
    EXPECT_TRUE(store.dirty()) << "half a second after the last write";
    store.waitForWrites();
    EXPECT_EQ(open().getInt("a"), 1);
    store.tick(11.0);
    EXPECT_FALSE(store.dirty());
    store.waitForWrites();
    EXPECT_EQ(open().getInt("a"), 2);
    store.setInt("a", 3);
    // flush() returns once the write is done, so no wait is needed before reading.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(open().getInt("a"), 3);
}

// The periodic save hands the writer a copy that reuses the last one's keys:
// each save must still hold the values of its moment, as keys come and go.
TEST_F(StoreFolder, EachPeriodicSaveHoldsTheValuesOfItsMomentAsKeysComeAndGo) {
    ProgressStore store = open();
    const std::string longKey = "PurchasePointNumberSeventeen";  // longer than a string keeps in place
    // Calls are one second apart, so each tick is due. The returned store was read from the file
    // just written and keeps that moment's values while the first store moves on.
    auto saveAt = [&](double now) {
        store.tick(now);
        store.waitForWrites();
        return open();
    };
    store.setInt(longKey, 1);
    store.setFloat("Fill", 0.25f);
    EXPECT_EQ(saveAt(10).getInt(longKey), 1);
    store.setInt(longKey, 2);
    store.setFloat("Fill", 0.5f);
    ProgressStore second = saveAt(11);
    EXPECT_EQ(second.getInt(longKey), 2);
    EXPECT_EQ(second.getFloat("Fill"), 0.5f);
    store.setInt("Level", 3);
    ProgressStore third = saveAt(12);
    EXPECT_EQ(third.getInt(longKey), 2);
    EXPECT_EQ(third.getInt("Level"), 3);
    // The previous save held two ints and a float. If the reused copy kept old keys, the next file
    // would hold three ints instead of one.
    store.deleteAll();
    store.setInt("Money", 9);
    ProgressStore fourth = saveAt(13);
    EXPECT_EQ(fourth.getInt("Money"), 9);
    EXPECT_EQ(fourth.ints().size(), 1u) << "keys deleted since the last save are gone from the file";
    EXPECT_TRUE(fourth.floats().empty());
}

// Going to the background right after a periodic write was handed to the
// writer: the flush must not return before those values are on disk.
TEST_F(StoreFolder, AFlushWaitsForThePeriodicWriteUnderWay) {
    ProgressStore store = open();
    // Repeated because the outcome depends on how far the writer has got when flush() is called.
    // The ticks lie 10 seconds apart so each one hands over a write, which leaves flush() nothing
    // dirty and only the pending write to wait for.
    for (int round = 1; round <= 20; ++round) {
        store.setInt("round", round);
        store.tick(10.0 * round);
        ASSERT_FALSE(store.dirty());
        ASSERT_TRUE(store.flush());
        ASSERT_EQ(open().getInt("round"), round);
    }
}

TEST_F(StoreFolder, ABadValueLosesOnlyItselfAndTheFileIsKeptAsideOnce) {
    // Every text carries Level 3 and Fill 0.5 beside one bad spot. 1e39 parses as a double and
    // fails only the float range, so one key is lost; 1e400 does not fit a double, so parsing
    // stops there and counts as damage. The keys before the damage still load, as they do in the
    // text cut off inside a key.
    const struct {
        const char* what;
        std::string text;
        std::string said;  // in the warning
    } cases[] = {
        {"wrong type", R"({"version": 1, "ints": {"Level": 3, "Money": "lots"}, "floats": {"Fill": 0.5}})", "'Money' holds a text"},
        {"above 32 bits", R"({"version": 1, "ints": {"Level": 3, "Money": 18446744073709551615}, "floats": {"Fill": 0.5}})",
         "'Money' holds 18446744073709551615, outside the 32-bit range"},
        {"below 32 bits", R"({"version": 1, "ints": {"Level": 3, "Money": -2147483649}, "floats": {"Fill": 0.5}})",
         "'Money' holds -2147483649"},
        {"fraction for an int", R"({"version": 1, "ints": {"Level": 3, "Money": 2.5}, "floats": {"Fill": 0.5}})",
         "'Money' holds 2.5, not a whole number"},
        {"float out of range", R"({"version": 1, "ints": {"Level": 3}, "floats": {"Fill": 0.5, "Power": 1e39}})",
         "'Power' holds 1e39, outside the range of a 32-bit float"},
        {"a list for a value", R"({"version": 1, "ints": {"Level": 3, "Money": [1]}, "floats": {"Fill": 0.5}})",
         "'Money' holds a list"},
        {"cut short", R"({"version": 1, "ints": {"Level": 3}, "floats": {"Fill": 0.5, "Pow)", "damaged at byte"},
        {"number beyond a double", R"({"version": 1, "ints": {"Level": 3}, "floats": {"Fill": 0.5, "Power": 1e400}})",
         "damaged at byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that exactly one set-aside file can be expected.
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeFile(c.text);
        {
            // Must exist before the store opens, since the damage is reported while loading.
            testing_support::LogCapture log;
            ProgressStore store = open();
            EXPECT_EQ(store.getInt("Level"), 3) << "the good keys load";
            EXPECT_EQ(store.getFloat("Fill"), 0.5f);
            EXPECT_EQ(store.getInt("Money", -1), -1) << "the bad key takes its default";
            EXPECT_EQ(store.getFloat("Power", -1.0f), -1.0f);
            EXPECT_EQ(log.count(c.said), 1) << log.all();
            const auto aside = setAsideFiles();
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(store.setAside(), aside[0]);
            EXPECT_EQ(readText(aside[0]), c.text) << "the file is kept as it was";
            EXPECT_EQ(readText(file()), c.text) << "and stays in place until the next save";
            EXPECT_TRUE(store.savingEnabled());
        }
        // The store above has ended and written the good keys by now. Had the damaged text stayed
        // in place, this start would find it again and set it aside a second time.
        ProgressStore again = open();
        EXPECT_EQ(again.getInt("Level"), 3) << "the save wrote the good keys";
        EXPECT_TRUE(again.setAside().empty()) << "kept aside once, not at every start";
        EXPECT_EQ(setAsideFiles().size(), 1u);
    }
}

TEST_F(StoreFolder, AFileThatIsNoStoreAtAllIsKeptAsideAndTheGameStartsFresh) {
    // Binary noise, valid JSON of the wrong shape, and an empty file. The empty one counts as
    // damaged, unlike a missing file, which is a fresh installation.
    for (const std::string& text : {std::string("\x01\x02 not json at all"), std::string("[1, 2, 3]"), std::string("")}) {
        SCOPED_TRACE(text);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeFile(text);
        ProgressStore store = open();
        EXPECT_TRUE(store.ints().empty());
        ASSERT_EQ(setAsideFiles().size(), 1u);
        EXPECT_EQ(readText(setAsideFiles()[0]), text);
        store.setInt("Level", 2);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(open().getInt("Level"), 2) << "and the game saves again";
    }
}

// Each fault keeps what was on the disk and says what happened.
TEST_F(StoreFolder, FaultsOfTheFileAndTheFolderKeepTheProgressOnDiskAndSaySo) {
    const std::string saved = R"({"version": 1, "ints": {"Level": 3}, "floats": {}})";
    // Keeps a store alive in the parent for the last case, so the child finds the folder already
    // in use.
    std::unique_ptr<ProgressStore> holder;
    // Setup runs in the parent, which may still create files and change rights; the size limit is
    // set in the child so that it does not hit the test process. A folder below file() cannot be
    // made because a regular file is in the way. The full disk is the one case with saving enabled
    // at start, as it shows only when writing.
    const struct {
        const char* what;
        std::function<void()> setup;  // in the parent
        std::function<void()> inChild;
        bool asUser;
        fs::path folder;
        int levelRead;       // what the game sees
        bool savingEnabled;  // after start-up
        std::string said;    // in the notice
    } cases[] = {
        {"unreadable file", [&] { writeFile(saved); fs::permissions(file(), fs::perms::none); fs::permissions(dir, fs::perms::all); },
         {}, true, dir, 0, false, "cannot open"},
        {"read-only folder", [&] { writeFile(saved); fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec); },
         {}, true, dir, 3, false, "cannot write in the data folder"},
        {"full disk", [&] { writeFile(saved); }, [] { limitFileSize(16); }, false, dir, 3, true, "File too large"},
        {"folder cannot be made", [&] { writeFile(saved); }, {}, false, file() / "data", 0, false, "cannot create the data folder"},
        {"file is a folder", [&] { fs::create_directories(file() / "inside"); }, {}, false, dir, 0, false, "is a folder, not a file"},
        {"file is a FIFO", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }, {}, false, dir, 0, false, "is not a regular file"},
        {"oversized file", [&] { writeFile(saved + std::string(ProgressStore::kMaxFileBytes, ' ')); }, {}, false, dir, 0, false,
         "a progress file can be"},
        {"second copy of the game", [&] { writeFile(saved); holder = std::make_unique<ProgressStore>(progressFileIn(dir)); },
         {}, false, dir, 3, false, "another copy of the game is using"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left the folder read-only, which would stop its removal.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
        fs::create_directories(dir);
        holder.reset();
        c.setup();
        // Read only when it is a regular file, because opening a FIFO for reading would block
        // until someone writes to it.
        const std::string before = fs::is_regular_file(file()) ? readText(file()) : "";
        // The child loads, changes Level, lets two periodic saves come due and then flushes. Every
        // one of these attempts has to leave the file alone, and the report carries the state
        // after the last.
        const auto report = nlohmann::json::parse(inChild(
            [&] {
                if (c.inChild) c.inChild();
                ProgressStore store(progressFileIn(c.folder));
                nlohmann::json r;
                r["level"] = store.getInt("Level");
                r["enabled"] = store.savingEnabled();
                store.setInt("Level", 5);
                store.tick(100);
                store.waitForWrites();
                store.tick(200);
                r["flush"] = store.flush();
                r["lost"] = store.progressLost();
                r["notice"] = store.notice();
                return r.dump();
            },
            c.asUser));
        EXPECT_EQ(report["level"], c.levelRead);
        EXPECT_EQ(report["enabled"], c.savingEnabled);
        EXPECT_EQ(report["flush"], false) << "the caller hears that the save failed";
        EXPECT_EQ(report["lost"], true);
        EXPECT_NE(report["notice"].get<std::string>().find(c.said), std::string::npos) << report["notice"];
        fs::permissions(dir, fs::perms::owner_all);
        if (fs::is_regular_file(file())) {
            // The unreadable case removed all rights from the file, so the owner needs them back
            // before the comparison.
            fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(readText(file()), before) << "what was on the disk is untouched";
        } else {
            EXPECT_TRUE(fs::is_directory(file() / "inside") || fs::is_fifo(file()) || c.folder != dir) << "the file is left as it was";
        }
        EXPECT_TRUE(filesNamed(".tmp-").empty()) << "no temporary file is left behind";
    }
}

TEST_F(StoreFolder, AFailedSaveIsSaidOnceAndRecoveryToo) {
    // Runs in a child because the file size limit holds for the whole process, including anything
    // the test itself writes.
    const auto report = nlohmann::json::parse(inChild([&] {
        testing_support::LogCapture log;
        ProgressStore store = open();
        limitFileSize(16);
        // Steps of two seconds make every tick due, so the save fails 20 times, and once more in
        // the flush, while the log may name it only once.
        for (int i = 1; i <= 20; ++i) {
            store.setInt("Level", i);
            store.tick(i * 2.0);
            store.waitForWrites();
        }
        const bool failedFlush = store.flush();
        nlohmann::json r;
        r["failedFlush"] = failedFlush;
        r["failing"] = store.lastSaveFailed();
        // Lifting the limit lets the next flush succeed, which must clear the notice and the lost
        // state and write the newest value, 20.
        limitFileSize(RLIM_INFINITY);
        r["flush"] = store.flush();
        r["notice"] = store.notice();
        r["lost"] = store.progressLost();
        r["said"] = log.count("could not be saved");
        r["again"] = log.count("saving works again");
        return r.dump();
    }));
    EXPECT_EQ(report["failedFlush"], false);
    EXPECT_EQ(report["failing"], true);
    EXPECT_EQ(report["said"], 1) << "one message for one cause, however often it is tried";
    EXPECT_EQ(report["flush"], true);
    EXPECT_EQ(report["again"], 1);
    EXPECT_EQ(report["notice"], "");
    EXPECT_EQ(report["lost"], false);
    EXPECT_EQ(open().getInt("Level"), 20);
}

TEST_F(StoreFolder, OnlyTheTemporaryFilesOfWritersThatAreGoneAreRemoved) {
    // A process that has ended: its number is free until the system reuses it.
    const pid_t gone = ::fork();
    // The child is also waited for, because an ended process that nobody has collected keeps its
    // number and would still look alive.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const fs::path stale = dir / (std::string(ProgressStore::kFileName) + ".tmp-" + std::to_string(gone));
    // The process that started this test serves as the running writer, since its number belongs to
    // neither the test nor an ended process.
    const fs::path live = dir / (std::string(ProgressStore::kFileName) + ".tmp-" + std::to_string(::getppid()));
    std::ofstream(stale) << "half";
    std::ofstream(live) << "being written";
    {
        ProgressStore store = open();
        EXPECT_FALSE(fs::exists(stale));
        EXPECT_TRUE(fs::exists(live)) << "its writer is still running";
        // Put back while the first store holds the lock, to show that the second one leaves even a
        // dead writer's file alone.
        std::ofstream(stale) << "half";
        ProgressStore second = open();
        EXPECT_FALSE(second.savingEnabled());
        EXPECT_TRUE(fs::exists(stale)) << "a copy without the folder's lock removes nothing";
    }
}

TEST_F(StoreFolder, AKillDuringAWriteLoopLeavesEveryFlushedValue) {
    // The child sends a number through the pipe only after flush() has returned true for it, so
    // each number read is a promise that the value is on the disk.
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFd[0]);
        ProgressStore store = open();
        // No end condition: the child stops only when killed, or by exit codes 3 and 4 if a flush
        // or a report fails.
        for (int i = 1;; ++i) {
            store.setInt("counter", i);
            store.setFloat("half", static_cast<float>(i) / 2);
            if (!store.flush()) ::_exit(3);
            if (::write(pipeFd[1], &i, sizeof i) != sizeof i) ::_exit(4);  // i is on the disk now
        }
    }
    ::close(pipeFd[1]);
    // Lets 300 flushes pass, then kills at whatever point the child has reached. Reports already
    // in the pipe are read afterwards, or lastFlushed would be too low and the upper bound below
    // would fail.
    int lastFlushed = 0, value = 0;
    while (lastFlushed < 300 && ::read(pipeFd[0], &value, sizeof value) == sizeof value) lastFlushed = value;
    ::kill(child, SIGKILL);
    // Drain what the child reported before it died.
    while (::read(pipeFd[0], &value, sizeof value) == sizeof value) lastFlushed = value;
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Rules out that the child ended by itself, in which case no write was interrupted.
    ASSERT_TRUE(WIFSIGNALED(status));

    ProgressStore store = open();
    EXPECT_TRUE(setAsideFiles().empty()) << "the file is never half written";
    EXPECT_TRUE(store.savingEnabled()) << "the killed writer's lock went with it";
    EXPECT_TRUE(filesNamed(".tmp-").empty()) << "its temporary file was removed";
    const int counter = store.getInt("counter");
    // With 312 as the last report, the file may hold 312, or 313 if the kill fell between the
    // finished write and its report.
    EXPECT_GE(counter, lastFlushed);
    EXPECT_LE(counter, lastFlushed + 1) << "at most the write in flight when the kill came";
    // Both values belong to one save, so they must match: a counter of 313 goes with 156.5. A mix
    // would mean that two saves were blended.
    EXPECT_EQ(store.getFloat("half"), static_cast<float>(counter) / 2);
}

// A scene load hands the values to the writer at once, however recent the
// last write; a flush after it still returns with them on the disk.
TEST_F(StoreFolder, ASceneLoadSavesOnTheWriterThreadWhateverTheLastWrite) {
    ProgressStore store = open();
    store.setInt("a", 1);
    store.tick(10.0);
    store.waitForWrites();
    // No tick follows, so the store gets no later time that could make a periodic save due.
    store.setInt("a", 2);
    store.saveInBackground();
    EXPECT_FALSE(store.dirty()) << "handed over at once, not a second after the last write";
    store.waitForWrites();
    EXPECT_EQ(open().getInt("a"), 2);
    store.setInt("a", 3);
    store.saveInBackground();
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(open().getInt("a"), 3) << "quitting right after a load waits for that write";
}

// What the store could not read back, or what a later version keeps in the
// file, is never written over the file on the disk.
TEST_F(StoreFolder, AFileTheStoreWouldRefuseOrLoseDataOfIsNeverWritten) {
    std::string many = R"({"version": 1, "ints": {)";
    // An entry with its comma takes 16 bytes, so 60000 of them stay near 960000, below the limit
    // of 1048576. About 88000 bytes remain, so two more bytes per entry in the store's own layout
    // are enough to go over it.
    for (int i = 0; i < 60000; ++i) {
        if (i > 0) many += ',';
        many += "\"level" + std::to_string(100000 + i) + "\":1";
    }
    many += "}}";
    ASSERT_LT(many.size(), ProgressStore::kMaxFileBytes) << "the file itself may be read";
    // The first file loads normally and is refused only when written, so saving starts enabled.
    // The second has a strings section this store has no place for; rewriting would lose it, so
    // saving is off from the start.
    const struct {
        const char* what;
        std::string file;
        bool savingEnabled;
        std::string said;
    } cases[] = {
        {"written larger than it may be read", many, true, "more than the 1048576 a progress file can be"},
        {"from a newer version", R"({"version": 2, "ints": {"level100000": 1}, "strings": {"Name": "Ada"}})", false,
         "written by a newer version of the game (version 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.file);
        {
            ProgressStore store = open();
            EXPECT_EQ(store.getInt("level100000"), 1) << "its keys are read";
            EXPECT_EQ(store.savingEnabled(), c.savingEnabled);
            store.setInt("Level", 5);
            EXPECT_FALSE(store.flush()) << "the caller hears that it was not saved";
            EXPECT_TRUE(store.progressLost());
            EXPECT_NE(store.notice().find(c.said), std::string::npos) << store.notice();
        }
        // Checked after the store has ended, so its write on quitting is covered too. Comparing
        // inside EXPECT_TRUE keeps a failure from printing nearly a megabyte of text.
        EXPECT_TRUE(readText(file()) == c.file) << "the file on the disk is untouched";
        EXPECT_TRUE(filesNamed(".tmp-").empty());
    }
}

namespace {

// A settings file held in memory, whose writes can be made to fail.
class SettingsText final : public engine::StoreFile {
public:
    // Both pointers are borrowed and may be null. The flag is read at each write, so a test can
    // switch failures on and off while the settings object lives; its variables must outlive that
    // object.
    explicit SettingsText(std::string text, bool* failWrites = nullptr, std::string* written = nullptr)
        : text_(std::move(text)), failWrites_(failWrites), written_(written) {}
    std::string name() const override { return "settings.json"; }
    std::string cannotWrite() const override { return {}; }
    engine::StoreFileRead read(size_t) override {
        engine::StoreFileRead r;
        r.status = engine::StoreFileRead::Status::Read;
        r.text = text_;
        return r;
    }
    // A failed write leaves the captured text as it was, as a failed replacement leaves the old
    // file.
    bool replace(const std::string& data, std::string& error) override {
        if (failWrites_ && *failWrites_) {
            error = "No space left on device";
            return false;
        }
        if (written_) *written_ = data;
        return true;
    }
    bool keepAside(const std::string&, std::string&, std::string&) override { return false; }

private:
    std::string text_;
    bool* failWrites_;
    std::string* written_;
};

}  // namespace

// Each key of the settings file stands alone: a missing one, one of the wrong
// type or one out of its range takes its own default, and the log names it.
TEST(SettingsFile, EachKeyOutOfItsRangeOrMissingTakesItsOwnDefaultAndIsNamed) {
    // The defaults are 1 for both volumes, 60 frames and no tap-to-hold. A missing key takes its
    // default silently, as the first row shows; a bad one also warns. 45 is refused although it
    // lies between 30 and 60, and 1e308 and 1e39 are valid doubles that fit neither a float nor an
    // int.
    const struct {
        const char* text;
        float music, effects;
        int fps;
        bool tapToHold;
        const char* warnedKey;  // null: no warning
    } cases[] = {
        {R"({"musicVolume": 0.25, "effectsVolume": 0.5, "tapToHold": true})", 0.25f, 0.5f, 60, true, nullptr},
        {R"({"musicVolume": 1e308, "effectsVolume": 0.5, "framesPerSecond": 30})", 1, 0.5f, 30, false, "musicVolume"},
        {R"({"musicVolume": 0.5, "effectsVolume": -0.1, "framesPerSecond": 30})", 0.5f, 1, 30, false, "effectsVolume"},
        {R"({"musicVolume": 0.5, "framesPerSecond": 45})", 0.5f, 1, 60, false, "framesPerSecond"},
        {R"({"framesPerSecond": 1e39, "tapToHold": true})", 1, 1, 60, true, "framesPerSecond"},
        {R"({"framesPerSecond": 30, "tapToHold": "yes"})", 1, 1, 30, false, "tapToHold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testing_support::LogCapture log;
        engine::Settings s(std::make_unique<SettingsText>(c.text));
        EXPECT_EQ(s.musicVolume(), c.music);
        EXPECT_EQ(s.effectsVolume(), c.effects);
        EXPECT_EQ(s.framesPerSecond(), c.fps);
        EXPECT_EQ(s.tapToHold(), c.tapToHold);
        long warned = 0;
        for (const auto& line : log.lines())
            if (line.level == spdlog::level::warn) {
                ++warned;
                if (c.warnedKey) {
                    // The key is searched with its quotes, so the warning must name exactly that
                    // key.
                    EXPECT_NE(line.text.find(std::string("\"") + c.warnedKey + "\""), std::string::npos) << line.text;
                }
            }
        EXPECT_EQ(warned, c.warnedKey ? 1 : 0);
    }
}

TEST(SettingsFile, AFailedSaveIsToldAndItsChangesAreWrittenByTheNextSave) {
    bool failing = true;
    std::string written;
    engine::Settings s(std::make_unique<SettingsText>("{}", &failing, &written));
    s.setFramesPerSecond(30);
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(s.saveFailed());
    // A second failed attempt must not clear the dirty flag either, or the frame rate change would
    // be dropped.
    EXPECT_TRUE(s.save() == false && s.dirty()) << "the change waits for a save that works";
    failing = false;
    s.setMusicVolume(0.5f);
    EXPECT_TRUE(s.save());
    EXPECT_FALSE(s.saveFailed());
    // The text holds the frame rate set before the failures as well as the volume set after them,
    // so the successful save wrote both.
    const auto j = nlohmann::json::parse(written);
    EXPECT_EQ(j["framesPerSecond"], 30);
    EXPECT_EQ(j["musicVolume"], 0.5);
}

namespace {

// What the file layer did, call by call, through its seam.
std::vector<std::string> gSteps;
// Linux shows each open descriptor as a link to its file, which turns the bare number into a name.
// The name is the one at the time of the call, so a file not yet renamed shows its temporary name.
// If the link cannot be read the result is empty.
std::string fdPath(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::error_code ec;
    return fs::read_symlink(link, ec).filename().string();
}
// Records first and then makes the real call, so the save still works and the list keeps the order
// of the calls.
int loggedFsync(int fd) {
    gSteps.push_back("fsync " + fdPath(fd));
    return ::fsync(fd);
}
int loggedRename(const char* from, const char* to) {
    gSteps.push_back("rename " + fs::path(from).filename().string() + " " + fs::path(to).filename().string());
    return ::rename(from, to);
}
// A writer that dies once its temporary file is written, before anything else.
int dieInFsync(int) { ::_exit(0); }

}  // namespace

// A save is on the disk before it counts: the temporary file is flushed
// before it replaces the old one, and the folder after the rename.
TEST_F(StoreFolder, ASaveFlushesTheTemporaryFileBeforeTheRenameAndTheFolderAfter) {
    // A copy of the current calls, since fileCalls() gives access to a table shared by the whole
    // process.
    const engine::FileCalls system = engine::fileCalls();
    gSteps.clear();
    {
        ProgressStore store = open();
        store.setInt("Level", 2);
        // Replaced only after opening, so that file calls made during start-up stay out of the
        // list.
        engine::fileCalls().fsync = loggedFsync;
        engine::fileCalls().rename = loggedRename;
        EXPECT_TRUE(store.flush());
        // Put back before the store ends, so quitting adds no steps and later tests get the system
        // calls.
        engine::fileCalls() = system;
    }
    const std::string temp = std::string(ProgressStore::kFileName) + ".tmp-" + std::to_string(::getpid());
    // Flushing the contents first keeps the rename from exposing a file whose data is not yet on
    // the disk; flushing the folder afterwards makes the new name itself durable.
    EXPECT_EQ(gSteps, (std::vector<std::string>{"fsync " + temp, "rename " + temp + " " + ProgressStore::kFileName, "fsync " + dir.filename().string()}));
}

// A writer that died half-way leaves its temporary file; the next copy of the
// game that takes the folder finds it by its name and removes it.
TEST_F(StoreFolder, TheTemporaryFileOfAWriterThatDiedIsSweptAway) {
    const pid_t child = ::fork();
    if (child == 0) {
        ProgressStore store = open();
        store.setInt("Level", 2);
        // Changes the table in the child's memory only; the parent goes on with the real call. The
        // flush never returns, because the replacement ends the process with status 0.
        engine::fileCalls().fsync = dieInFsync;
        store.flush();
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Status 0 proves the child died inside fsync; had the flush returned, the exit status would
    // be 1.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(filesNamed(".tmp").size(), 1u) << "the writer died with its temporary file written";
    ProgressStore store = open();
    EXPECT_TRUE(filesNamed(".tmp").empty());
}
